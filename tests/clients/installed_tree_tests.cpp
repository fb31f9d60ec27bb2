// The tree that cmake --install makes, run as a service runs it: from its own
// prefix, with no console and nothing of the build directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/clients/client_session.h"
#include "tests/support/irc_test_client.h"

namespace clienttest {
namespace {

namespace fs = std::filesystem;

// Generous: the host is another process, perhaps a sanitizer build on a busy machine.
constexpr std::uint32_t ProcessWaitMs = 30000;

// cmake --install of this build into prefix; "" when it went well, else what it said.
std::string Install(const std::string& dir, const std::string& prefix) {
  TChildProcess install({PELMO_CMAKE_COMMAND, "--install", PELMO_BUILD_DIR, "--prefix", prefix}, dir + "/install.err");
  if (!WaitUntil([&] { return !install.Running(); }, 120s)) return "cmake --install did not end";
  if (install.ExitCode() != 0) return install.Output() + ReadFile(dir + "/install.err");
  return "";
}

TEST(InstalledTree, RunsFromItsPrefixSignsOnAndStopsCleanlyOnSigterm) {
  support::TTempDirectory dir("pelmo-install");
  ASSERT_FALSE(dir.Path().empty());
  const std::string prefix = dir.Path() + "/prefix";
  ASSERT_EQ(Install(dir.Path(), prefix), "");
  const std::string modules = prefix + "/lib/pelmotoc/";
  for (const std::string& file : {prefix + "/bin/pelmo-messenger", modules + "pelmotoc.so",
                                  modules + "libpelmoplatform.so", prefix + "/share/systemd/user/pelmotoc.service"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }

  // No --plugin: the host finds the module of its tree by itself.
  TGatewayProcesses gateway(dir.Path(), "bob", prefix + "/bin/pelmo-messenger");
  ASSERT_TRUE(gateway.Ready()) << gateway.Diagnostics();
  EXPECT_TRUE(WaitUntil([&] { return gateway.Messenger().Output().find("Plugin " + modules + "pelmotoc.so loaded") !=
                                     std::string::npos; },
                        30s))
      << gateway.Diagnostics();
  // Both libraries come from the prefix, through the RPATH, not from the build.
  const std::string maps = ReadFile("/proc/" + std::to_string(gateway.Messenger().Pid()) + "/maps");
  EXPECT_NE(maps.find(modules + "libpelmoplatform.so"), std::string::npos) << maps;
  EXPECT_NE(maps.find(modules + "pelmotoc.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find(PELMO_BIN_DIR "/"), std::string::npos) << maps;

  // The listener was found without a connection of its own, so the first client is the one.
  support::TIrcTestClient client;
  ASSERT_TRUE(client.Connect(gateway.IrcPort(), ProcessWaitMs)) << gateway.Diagnostics();
  ASSERT_TRUE(client.Register("alice", ProcessWaitMs)) << gateway.Diagnostics();
  client.SendLine("PRIVMSG #CONTACT_LIST :CONNECT alice secret");
  ASSERT_TRUE(client.WaitForLineContaining("bob-AIM", ProcessWaitMs)) << gateway.Diagnostics();
  EXPECT_NE(gateway.TocOutput().find("COMMAND toc_signon"), std::string::npos) << gateway.Diagnostics();

  gateway.Messenger().Stop(30s);
  EXPECT_EQ(gateway.Messenger().ExitCode(), 0) << gateway.Diagnostics();
  EXPECT_NE(gateway.Messenger().Output().find("Stopping."), std::string::npos) << gateway.Diagnostics();
  // Unloading the plugin closed its TOC connection.
  EXPECT_TRUE(WaitUntil([&] { return gateway.TocOutput().find("DISCONNECTED") != std::string::npos; }, 30s))
      << gateway.Diagnostics();
}

TEST(InstalledTree, TheUserUnitRunsTheInstalledHostAndPassesSystemdsCheck) {
  support::TTempDirectory dir("pelmo-install");
  ASSERT_FALSE(dir.Path().empty());
  const std::string prefix = dir.Path() + "/prefix";
  ASSERT_EQ(Install(dir.Path(), prefix), "");
  const std::string unitFile = prefix + "/share/systemd/user/pelmotoc.service";
  const std::string unit = ReadFile(unitFile);
  EXPECT_TRUE(LineWith(unit, {"ExecStart=\"" + prefix + "/bin/pelmo-messenger\" --data-dir=%E/pelmotoc"})) << unit;
  EXPECT_TRUE(LineWith(unit, {"Restart=on-failure"})) << unit;
  EXPECT_TRUE(LineWith(unit, {"WantedBy=default.target"})) << unit;

  const std::string analyze = FindProgram("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  // A runtime directory of its own: the check needs one for a user manager, and
  // no session of the machine's user is touched.
  const std::string runtime = dir.Path() + "/runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  TChildProcess verify({analyze, "--user", "verify", unitFile}, dir.Path() + "/verify.err", false,
                       {"XDG_RUNTIME_DIR=" + runtime});
  ASSERT_TRUE(WaitUntil([&] { return !verify.Running(); }, 60s));
  const std::string said = verify.Output() + ReadFile(dir.Path() + "/verify.err");
  EXPECT_EQ(verify.ExitCode(), 0) << said;
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace clienttest
