// pelmo-messenger: the stand-in host messenger. Loads the plugin, sends "load"
// and "start", runs the message loop until SIGINT or SIGTERM (on Windows
// Ctrl+C, Ctrl+Break or the console's close) or the console's quit, then sends
// "stop" and "unload" and unloads the plugin.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "messenger/command_line.h"
#include "messenger/console.h"
#include "messenger/data_directory.h"
#include "messenger/hash_password.h"
#include "messenger/host.h"
#include "messenger/page_lookup.h"
#include "platform/console.h"
#include "platform/message_loop.h"

namespace {

constexpr char ProgramName[] = "pelmo-messenger";
constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;

// Paths and the plugin's texts are in the system's narrow form: written so
// that a Windows console shows them as they are.
void PrintLine(const std::string& line) { platform::WriteStandardOutput(line + "\n"); }

void PrintError(const std::string& text) { platform::WriteStandardError(std::string(ProgramName) + ": " + text + "\n"); }

int HashPassword() {
  if (platform::StandardInputKind() == platform::TInputKind::Terminal) std::fputs("Password: ", stderr);
  std::string password;
  if (!platform::ReadSecretLine(password)) {
    PrintError("no password on standard input");
    return ExitFailure;
  }
  std::string setting;
  std::string error;
  const bool hashed = messenger::HashPasswordSetting(password, setting, error);
  std::fill(password.begin(), password.end(), '\0');
  if (!hashed) {
    PrintError(error);
    return ExitFailure;
  }
  PrintLine(setting);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(SIGPIPE)
  // A reader of our output that goes away must not end the host.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  messenger::TCommandLine options;
  std::string error;
  if (!messenger::ParseCommandLine(argc, argv, options, error)) {
    PrintError(error);
    std::fputs(messenger::UsageText().c_str(), stderr);
    return ExitUsage;
  }
  if (options.Help) {
    std::fputs(messenger::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.HashPassword) return HashPassword();
  const std::string pluginPath = options.PluginPath.empty() ? messenger::DefaultPluginPath() : options.PluginPath;
  if (pluginPath.empty()) {
    PrintError("cannot find the plugin beside the program; name it with --plugin");
    return ExitFailure;
  }
  std::string dataDirectory;
  if (!messenger::PrepareDataDirectory(options.DataDirectory, dataDirectory, error)) {
    PrintError(error);
    return ExitFailure;
  }

  messenger::THost host(PrintLine);
  host.DesktopNotifications = options.Notifications;
  if (!host.LoadModule(pluginPath)) {
    PrintError(host.LastError());
    return ExitFailure;
  }
  PrintLine("Plugin " + pluginPath + " loaded, version " + std::to_string(host.PluginVersion()) + ".");
  PrintLine("Data directory: " + dataDirectory);
  host.SendLoad(dataDirectory);
  host.SendEvent(host::EventStart);

  platform::QuitOnSignals();
  messenger::TPageLookup pages;
  messenger::TConsole console(host, [&pages](platform::HWND window) { return pages(window); }, PrintLine);
  const platform::TInputKind input = platform::StandardInputKind();
  if (input != platform::TInputKind::None) {
    // At the end of input the host simply runs on.
    platform::WatchStandardInput([&console](const std::string& line) { console.HandleLine(line); }, [] {});
    if (input == platform::TInputKind::Terminal) console.Greet();
  }

  platform::Run();

  platform::UnwatchStandardInput();
  PrintLine("Stopping.");
  host.SendEvent(host::EventStop);
  host.SendEvent(host::EventUnload);
  host.UnloadModule();
  PrintLine("Plugin unloaded.");
  return 0;
}
