// pelmo-messenger.exe as people run it on Windows: a process with the real
// plugin DLL, its console on a pipe (the program's output goes to a file,
// read once the program has ended), or in a console of its own that the test
// types into and reads, as a user would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/socket.h"
#include "testing/console_program.h"
#include "tests/host/temp_directory.h"

namespace {

using hosttest::TTempDirectory;

// In the ANSI code page, as a command line takes it, with backslashes for cmd.exe.
std::string WindowsPath(const std::string& path) {
  std::string name = platform::SystemNameFromPath(std::filesystem::absolute(platform::PathFromSystemName(path)));
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

struct TRun {
  int ExitCode = -1;
  std::string Output;
};

// Runs the program with arguments, the lines on its standard input, and its
// standard output and error in one file.
TRun RunMessenger(const std::vector<std::string>& arguments, const std::vector<std::string>& lines,
                  const TTempDirectory& temp) {
  const std::string outputFile = WindowsPath(temp.Path() + "/output.txt");
  std::string command = "\"\"" + WindowsPath(PELMO_MESSENGER_PATH) + "\"";
  for (const std::string& argument : arguments) command += " \"" + argument + "\"";
  command += " > \"" + outputFile + "\" 2>&1\"";
  TRun run;
  FILE* input = _popen(command.c_str(), "w");
  if (input == nullptr) return run;
  for (const std::string& line : lines) std::fputs((line + "\n").c_str(), input);
  std::fflush(input);
  run.ExitCode = _pclose(input);
  std::ifstream in(outputFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  run.Output = text.str();
  return run;
}

bool Has(const TRun& run, const std::string& part) { return run.Output.find(part) != std::string::npos; }

TEST(MessengerProgram, RunsTheDllShowsThePageOnItsConsoleAndStopsOnQuit) {
  TTempDirectory data;
  data.Write("PELMOTOC.INI", hosttest::QuietSettings);
  const TRun run = RunMessenger({"--plugin", WindowsPath(PELMO_MODULE_PATH), "--data-dir", data.Path(), "--no-notify"},
                                {"show 4 5", "controls", "type TocHostEdit toc.example.net", "controls",
                                 "click nosuchcontrol", "action 0", "frobnicate", "quit"},
                                data);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_TRUE(Has(run, "pelmotoc.dll loaded, version 1.")) << run.Output;
  EXPECT_TRUE(Has(run, "Preference page registered")) << run.Output;
  // The page as the host sees it on Windows: the plugin's real windows.
  EXPECT_TRUE(Has(run, "+- Settings -")) << run.Output;
  EXPECT_TRUE(Has(run, "[ ] Enable proxy service")) << run.Output;
  EXPECT_TRUE(Has(run, "Edits: LocalPortEdit, TocPortEdit, TocHostEdit.")) << run.Output;
  EXPECT_TRUE(Has(run, "check box ProxyCheckBox [ ] \"Enable proxy service\"")) << run.Output;
  // Typed into the plugin's EDIT window, whose change the plugin heard.
  EXPECT_TRUE(Has(run, "TocHostEdit now holds [toc.example.net]")) << run.Output;
  EXPECT_TRUE(Has(run, "edit TocHostEdit [toc.example.net]")) << run.Output;
  EXPECT_TRUE(Has(run, "No visible control named nosuchcontrol")) << run.Output;
  EXPECT_TRUE(Has(run, "Action 0 sent")) << run.Output;
  EXPECT_TRUE(Has(run, "Unknown command: frobnicate")) << run.Output;
  EXPECT_TRUE(Has(run, "Stopping.")) << run.Output;
}

TEST(MessengerProgram, ExitsWithAnErrorThatNamesWhatFailed) {
  TTempDirectory data;
  struct TCase {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string Says;
  };
  const TCase cases[] = {
      {{"--plugin", WindowsPath(data.Path() + "/none.dll"), "--data-dir", data.Path()}, 1, "cannot load the plugin"},
      {{"--plugin", "ws2_32.dll", "--data-dir", data.Path()}, 1, "does not export plugin_version"},
      {{"--data-dir"}, 2, "option --data-dir needs a value"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--help"}, 0, "Usage: pelmo-messenger"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Says);
    const TRun run = RunMessenger(c.Arguments, {}, data);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_TRUE(Has(run, c.Says)) << run.Output;
  }
}

// The help names how Windows stops the program and where it keeps settings,
// not the signals and the service manager of the other systems.
TEST(MessengerProgram, HelpSaysHowItStopsAndWhereItKeepsSettingsOnWindows) {
  TTempDirectory data;
  const TRun run = RunMessenger({"--help"}, {}, data);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(Has(run, "Ctrl+C, Ctrl+Break or the console window's close")) << run.Output;
  EXPECT_TRUE(Has(run, "%APPDATA%\\pelmotoc\\")) << run.Output;
  for (const char* other : {"SIGTERM", "systemd", "XDG_CONFIG_HOME", "/dev/null"}) {
    EXPECT_FALSE(Has(run, other)) << other << " in:\n" << run.Output;
  }
}

// A Windows user's own folder often has a letter outside ASCII: the plugin
// gets it in the ANSI code page, as its profile functions take it.
TEST(MessengerProgram, ADataDirectoryWithALetterOutsideAsciiIsReadSavedAndShownAsItIs) {
  TTempDirectory temp;
  const std::string folder = temp.Path() + "/J\xFCrgen";  // "Jürgen" in Windows-1252
  const std::filesystem::path path = platform::PathFromSystemName(folder);
  ASSERT_TRUE(std::filesystem::create_directory(path));
  std::ofstream(path / "PELMOTOC.INI", std::ios::binary)
      << "[Settings]\r\nEdit1=toc.example.org\r\nCheckbox1=0\r\nCheckbox2=1\r\n";
  const TRun run = RunMessenger({"--plugin", WindowsPath(PELMO_MODULE_PATH), "--data-dir", WindowsPath(folder),
                                 "--no-notify"},
                                {"show 4 5", "controls", "type TocPortEdit 5191", "click SaveButton", "quit"}, temp);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_TRUE(Has(run, "Data directory: " + platform::SystemNameFromPath(std::filesystem::absolute(path)) + "/"))
      << run.Output;
  EXPECT_TRUE(Has(run, "edit TocHostEdit [toc.example.org]")) << run.Output;
  EXPECT_FALSE(Has(run, "Could not write")) << run.Output;
  std::ifstream in(path / "PELMOTOC.INI", std::ios::binary);
  std::ostringstream saved;
  saved << in.rdbuf();
  EXPECT_NE(saved.str().find("Edit2=5191"), std::string::npos) << saved.str();

  // On a console the folder shows with its own letter.
  systemtest::TConsoleProgram program;
  ASSERT_TRUE(program.Start("\"" + WindowsPath(PELMO_MESSENGER_PATH) + "\" --plugin \"" +
                            WindowsPath(PELMO_MODULE_PATH) + "\" --data-dir \"" + WindowsPath(folder) +
                            "\" --no-notify"));
  EXPECT_TRUE(program.WaitForScreen("Type help for the commands.", 20000)) << program.Screen();
  EXPECT_NE(program.Screen().find("J\xFCrgen"), std::string::npos) << program.Screen();
  // And what is typed there reaches the plugin in the same code page.
  program.Type("show 4 5");
  program.Type("type TocHostEdit toc.j\xFCrgen.example");
  program.Type("controls");
  EXPECT_TRUE(program.WaitForScreen("edit TocHostEdit [toc.j\xFCrgen.example]", 20000))
      << program.Screen().substr(program.Screen().size() > 2000 ? program.Screen().size() - 2000 : 0);
  program.Type("quit");
  unsigned long exitCode = 1;
  EXPECT_TRUE(program.WaitForExit(20000, exitCode));
}

std::string ConsoleCommand(const std::string& dataDirectory) {
  return "\"" + WindowsPath(PELMO_MESSENGER_PATH) + "\" --plugin \"" + WindowsPath(PELMO_MODULE_PATH) +
         "\" --data-dir \"" + WindowsPath(dataDirectory) + "\" --no-notify";
}

std::string ListenerSettings(std::int32_t port, bool enabled) {
  return std::string("[Settings]\r\nEdit3=") + std::to_string(port) + "\r\nCheckbox1=" + (enabled ? "1" : "0") +
         "\r\nCheckbox2=1\r\n";
}

constexpr char ListenerError[] = "PelmoTOC could not open its IRC listener on port ";

// Ctrl+C, Ctrl+Break and quit at the program's console end it the same clean
// way, also while an error box of the plugin waits for its OK. (Wine ends a
// program at once when its console window closes, and SIGTERM kills it
// without a word to the program: neither can be shown here.)
TEST(MessengerProgram, CtrlCCtrlBreakAndQuitEachStopItCleanlyAlsoWithAnErrorBoxUp) {
  platform::TServerSocket squatter(nullptr);
  squatter.Open();
  const std::int32_t busyPort = squatter.LocalPort();
  struct TCase {
    const char* Name;
    void (*Stop)(systemtest::TConsoleProgram& program);
  };
  const TCase cases[] = {
      {"Ctrl+C", [](systemtest::TConsoleProgram& p) { p.PressCtrlC(); }},
      {"Ctrl+Break", [](systemtest::TConsoleProgram& p) { p.PressCtrlBreak(); }},
      {"quit", [](systemtest::TConsoleProgram& p) { p.Type("quit"); }},
  };
  for (const bool errorBox : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (errorBox ? " with an error box up" : ""));
      TTempDirectory data;
      data.Write("PELMOTOC.INI", errorBox ? ListenerSettings(busyPort, true) : hosttest::QuietSettings);
      systemtest::TConsoleProgram program;
      ASSERT_TRUE(program.Start(ConsoleCommand(data.Path())));
      ASSERT_TRUE(program.WaitForScreen("Type help for the commands.", 20000)) << program.Screen();
      if (errorBox) {
        ASSERT_TRUE(systemtest::FindMessageBox(program.ProcessId(), "Error", 20000).Found) << program.Screen();
      }
      c.Stop(program);
      unsigned long exitCode = 1;
      ASSERT_TRUE(program.WaitForExit(20000, exitCode)) << program.Screen();
      EXPECT_EQ(exitCode, 0u);
      const std::string screen = program.Screen();
      EXPECT_NE(screen.find("Stopping."), std::string::npos) << screen;
      EXPECT_NE(screen.find("Plugin unloaded."), std::string::npos) << screen;
    }
  }
}

// The box for a taken port says whose listener, which port and where to change
// it, on the console too, and a page shown meanwhile does not cover it.
TEST(MessengerProgram, TheBoxForATakenPortIsSaidOnTheConsoleAndStaysInFrontOfThePage) {
  platform::TServerSocket squatter(nullptr);
  squatter.Open();
  const std::string port = std::to_string(squatter.LocalPort());
  for (const bool pageFirst : {false, true}) {
    SCOPED_TRACE(pageFirst ? "the page shown, then the listener switched on" : "the box up, then the page shown");
    TTempDirectory data;
    data.Write("PELMOTOC.INI", ListenerSettings(squatter.LocalPort(), !pageFirst));
    systemtest::TConsoleProgram program;
    ASSERT_TRUE(program.Start(ConsoleCommand(data.Path())));
    ASSERT_TRUE(program.WaitForScreen("Type help for the commands.", 20000)) << program.Screen();
    program.Type("show 4 5");
    ASSERT_TRUE(program.WaitForScreen("+- Settings -", 20000)) << program.Screen();
    if (pageFirst) program.Type("click ProxyCheckBox");
    const systemtest::TMessageBoxSeen box = systemtest::FindMessageBox(program.ProcessId(), "Error", 20000);
    ASSERT_TRUE(box.Found) << program.Screen();
    EXPECT_NE(box.Text.find(ListenerError + port + ": Socket error 10048"), std::string::npos) << box.Text;
    EXPECT_NE(box.Text.find("Edit3 in PELMOTOC.INI"), std::string::npos) << box.Text;
    EXPECT_TRUE(program.WaitForScreen("Error: " + std::string(ListenerError) + port, 5000)) << program.Screen();
    EXPECT_TRUE(box.InFront) << "in front of " << box.ProcessWindowsBelow << " of the program's windows";
    EXPECT_GE(box.ProcessWindowsBelow, 1);  // the host's window with the page
    // Owned by the page's window when there is one to own it, else above every window.
    EXPECT_TRUE(pageFirst ? box.OwnedByVisibleWindow : box.Topmost)
        << "topmost " << box.Topmost << ", owned " << box.OwnedByVisibleWindow;
    EXPECT_TRUE(systemtest::DismissMessageBoxOf(program.ProcessId(), "Error"));
    program.Type("quit");
    unsigned long exitCode = 1;
    EXPECT_TRUE(program.WaitForExit(20000, exitCode)) << program.Screen();
  }
}

}  // namespace
