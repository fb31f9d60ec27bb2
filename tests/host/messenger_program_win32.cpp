// pelmo-messenger.exe as people run it on Windows: a process with the real
// plugin DLL, its console on a pipe, and a clean stop on the console's quit.
// The program's output goes to a file, read once the program has ended.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/temp_directory.h"

namespace {

using hosttest::TTempDirectory;

std::string WindowsPath(const std::string& path) {
  return std::filesystem::absolute(path).make_preferred().string();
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

}  // namespace
