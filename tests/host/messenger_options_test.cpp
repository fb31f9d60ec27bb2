// pelmo-messenger's options and its data directory.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "messenger/command_line.h"
#include "messenger/data_directory.h"
#include "platform/library.h"
#include "tests/host/temp_directory.h"

namespace {

void SetVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

void ClearVariable(const char* name) {
#if defined(_WIN32)
  _putenv_s(name, "");  // an empty value removes it
#else
  unsetenv(name);
#endif
}

TEST(MessengerOptions, ParsesBothFormsOfValuesAndRefusesTheRest) {
  struct TCase {
    std::vector<const char*> Arguments;
    bool Parses;
    std::string Plugin;
    std::string DataDirectory;
    bool Notifications;
  };
  const TCase cases[] = {
      {{}, true, "", "", true},
      {{"--plugin", "/x/p.so", "--data-dir", "d"}, true, "/x/p.so", "d", true},
      {{"--plugin=/y.so", "--data-dir=/e/", "--no-notify"}, true, "/y.so", "/e/", false},
      {{"--plugin"}, false, "", "", true},
      {{"--plugin="}, false, "", "", true},
      {{"--no-notify=1"}, false, "", "", true},
      {{"plugin.so"}, false, "", "", true},
  };
  for (const TCase& c : cases) {
    std::vector<const char*> argv{"pelmo-messenger"};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    messenger::TCommandLine options;
    std::string error;
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    ASSERT_EQ(messenger::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error), c.Parses)
        << error;
    if (!c.Parses) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options.PluginPath, c.Plugin);
    EXPECT_EQ(options.DataDirectory, c.DataDirectory);
    EXPECT_EQ(options.Notifications, c.Notifications);
  }
  // Beside the running program: the tests live beside the module.
  EXPECT_TRUE(std::filesystem::equivalent(messenger::DefaultPluginPath(),
                                          std::string(PELMO_BIN_DIR) + "/" + platform::PluginFileName("pelmotoc")))
      << messenger::DefaultPluginPath();
}

TEST(MessengerOptions, TheModuleIsFoundBesideTheProgramOrInTheInstalledTree) {
  support::TTempDirectory tree;
  const std::string module = platform::PluginFileName("pelmotoc");
  const std::string bin = tree.Path() + "/bin/";
  const std::string installed = tree.Path() + "/lib/pelmotoc/" + module;
  std::filesystem::create_directories(bin);
  // Neither: the path beside the program, for the error to name.
  EXPECT_EQ(messenger::PluginPathFor(bin), bin + module);
  std::filesystem::create_directories(tree.Path() + "/lib/pelmotoc");
  tree.Write("lib/pelmotoc/" + module, "");
  EXPECT_EQ(messenger::PluginPathFor(bin), installed);
  tree.Write("bin/" + module, "");
  EXPECT_EQ(messenger::PluginPathFor(bin), bin + module);
}

class DataDirectory : public ::testing::Test {
 protected:
  DataDirectory() {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME", "APPDATA"}) {
      const char* value = getenv(name);
      FSaved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~DataDirectory() override {
    for (const auto& [name, value] : FSaved) {
      if (value) {
        SetVariable(name.c_str(), *value);
      } else {
        ClearVariable(name.c_str());
      }
    }
  }
  hosttest::TTempDirectory Temp;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(DataDirectory, TheDefaultFollowsXdgConfigHomeThenHome) {
#if defined(_WIN32)
  // Windows programs keep their settings in the user's application data first.
  SetVariable("APPDATA", "C:/Users/u/AppData/Roaming");
  SetVariable("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(messenger::DefaultDataDirectory(), "C:/Users/u/AppData/Roaming/pelmotoc/");
  ClearVariable("APPDATA");
#endif
  SetVariable("XDG_CONFIG_HOME", "/cfg");
  SetVariable("HOME", "/home/u");
  EXPECT_EQ(messenger::DefaultDataDirectory(), "/cfg/pelmotoc/");
  SetVariable("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(messenger::DefaultDataDirectory(), "/home/u/.config/pelmotoc/");
  ClearVariable("XDG_CONFIG_HOME");
  ClearVariable("HOME");
  EXPECT_EQ(messenger::DefaultDataDirectory(), "");
  std::string directory;
  std::string error;
  EXPECT_FALSE(messenger::PrepareDataDirectory("", directory, error));
  EXPECT_NE(error.find("--data-dir"), std::string::npos);
}

TEST_F(DataDirectory, IsMadeWhenMissingAndAlwaysEndsInASlash) {
  ClearVariable("APPDATA");
  SetVariable("XDG_CONFIG_HOME", Temp.Path());
  std::string directory;
  std::string error;
  ASSERT_TRUE(messenger::PrepareDataDirectory("", directory, error)) << error;
  EXPECT_EQ(directory, Temp.Path() + "/pelmotoc/");
  EXPECT_TRUE(std::filesystem::is_directory(directory));

  ASSERT_TRUE(messenger::PrepareDataDirectory(Temp.Path() + "/a/b", directory, error)) << error;
  EXPECT_EQ(directory, Temp.Path() + "/a/b/");
  EXPECT_TRUE(std::filesystem::is_directory(directory));

  Temp.Write("file", "x");
  EXPECT_FALSE(messenger::PrepareDataDirectory(Temp.Path() + "/file", directory, error));
  EXPECT_NE(error.find("not a directory"), std::string::npos);
  EXPECT_FALSE(messenger::PrepareDataDirectory(Temp.Path() + "/file/sub", directory, error));
}

}  // namespace
