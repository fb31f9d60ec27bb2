#include "messenger/command_line.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_names.h"
#include "platform/library.h"

namespace messenger {

namespace {

constexpr char ModuleBaseName[] = "pelmotoc";
// Where an installed tree keeps the module, seen from the program's bin/.
constexpr char InstalledModuleDirectory[] = "../lib/pelmotoc/";
#if defined(_WIN32)
constexpr char DirectorySeparators[] = "/\\";
#else
constexpr char DirectorySeparators[] = "/";
#endif

struct TOptionRow {
  const char* Name;
  bool TakesValue;
  void (*Apply)(TCommandLine& options, const std::string& value);
};

const TOptionRow OptionTable[] = {
    {"--plugin", true, [](TCommandLine& o, const std::string& v) { o.PluginPath = v; }},
    {"--data-dir", true, [](TCommandLine& o, const std::string& v) { o.DataDirectory = v; }},
    {"--no-notify", false, [](TCommandLine& o, const std::string&) { o.Notifications = false; }},
    {"--hash-password", false, [](TCommandLine& o, const std::string&) { o.HashPassword = true; }},
    {"--help", false, [](TCommandLine& o, const std::string&) { o.Help = true; }},
    {"-h", false, [](TCommandLine& o, const std::string&) { o.Help = true; }},
};

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, TCommandLine& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    std::string value;
    bool inlineValue = false;
    // --option=value as well as --option value.
    const std::size_t equals = word.find('=');
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = word.substr(equals + 1);
      word.erase(equals);
      inlineValue = true;
    }
    const TOptionRow* row = nullptr;
    for (const TOptionRow& candidate : OptionTable) {
      if (word == candidate.Name) row = &candidate;
    }
    if (row == nullptr) {
      error = "unknown option " + std::string(argv[i]);
      return false;
    }
    if (row->TakesValue && !inlineValue) {
      if (i + 1 >= argc) {
        error = "option " + word + " needs a value";
        return false;
      }
      value = argv[++i];
    } else if (!row->TakesValue && inlineValue) {
      error = "option " + word + " takes no value";
      return false;
    }
    if (row->TakesValue && value.empty()) {
      error = "option " + word + " needs a value";
      return false;
    }
    row->Apply(options, value);
  }
  return true;
}

std::string UsageText() {
#if defined(_WIN32)
  const char* stops = "Ctrl+C, Ctrl+Break or the console window's close (or the console's quit)";
  const char* dataDirectory = "%APPDATA%\\pelmotoc\\";
  const char* noInput = "<NUL";
  const char* installed = "";
#else
  const char* stops = "SIGINT or SIGTERM (or the console's quit)";
  const char* dataDirectory = "$XDG_CONFIG_HOME/pelmotoc/ or ~/.config/pelmotoc/";
  const char* noInput = "</dev/null";
  const char* installed =
      "\n"
      "Installed (cmake --install build --prefix ~/.local, or /usr/local), it runs as a\n"
      "systemd user service with the default data directory:\n"
      "    systemctl --user enable --now pelmotoc\n"
      "and stops with systemctl --user stop pelmotoc; journalctl --user -u pelmotoc\n"
      "shows its output.\n";
#endif
  return std::string("Usage: pelmo-messenger [--plugin PATH] [--data-dir DIR] [--no-notify] [--help]\n"
                     "       pelmo-messenger --hash-password\n"
                     "\n"
                     "Loads the plugin module (by default ") +
         platform::PluginFileName(ModuleBaseName) +
         " beside this program, or in\n"
         "../lib/pelmotoc/ as installed), sends it \"load\" and \"start\", and runs until\n" +
         stops +
         ",\n"
         "then sends \"stop\" and \"unload\" and unloads it.\n"
         "\n"
         "  --plugin PATH    the plugin module to load\n"
         "  --data-dir DIR   the directory of the settings file (default\n"
         "                   " +
         dataDirectory +
         "; made when missing)\n"
         "  --no-notify      show alerts on the output only, not as desktop notifications\n"
         "  --hash-password  read a password from standard input (not echoed on a\n"
         "                   terminal) and print the ClientPassword line for the\n"
         "                   settings file, which then asks IRC clients for it (PASS)\n"
         "  --help           this text\n"
         "\n"
         "With standard input on a terminal or a pipe, type help for the console's commands.\n"
         "Without one (" +
         noInput + ", a service) it runs until it is stopped.\n" + installed;
}

std::string PluginPathFor(const std::string& programDirectory) {
  namespace fs = std::filesystem;
  const std::string moduleName = platform::PluginFileName(ModuleBaseName);
  const std::string beside = programDirectory + moduleName;
  const fs::path installed =
      platform::PathFromSystemName(programDirectory + InstalledModuleDirectory + moduleName).lexically_normal();
  std::error_code error;
  // Forward slashes on Windows too, as the directory was given.
  if (!fs::exists(platform::PathFromSystemName(beside), error) && fs::exists(installed, error))
    return platform::SystemNameFromPath(installed);
  return beside;
}

std::string DefaultPluginPath() {
  const std::string program = platform::ProgramFileName();
  // Windows names a file with either slash.
  const std::size_t slash = program.find_last_of(DirectorySeparators);
  if (slash == std::string::npos) return "";
  return PluginPathFor(program.substr(0, slash + 1));
}

}  // namespace messenger
