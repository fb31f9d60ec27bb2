// The real plugin module in the stand-in host: its own start-up at load, its
// first settings load, its IRC listener, and its release at unload.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gateway/shell.h"
#include "messenger/host.h"
#include "tests/gateway/loopback_client.h"
#include "tests/support/gateway_harness.h"

namespace {

class TDataDirectory {
 public:
  TDataDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-module-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) FPath = std::string(buffer.data()) + "/";
  }
  ~TDataDirectory() {
    std::error_code error;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, error);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

TEST(Module, StartsInTheHostListensOnTheFilePortAndClosesAtUnload) {
  TDataDirectory directory;
  ASSERT_FALSE(directory.Path().empty());
  const std::int32_t port = support::TGatewayHarness::FreePort();
  std::ofstream(directory.Path() + "PELMOTOC.INI") << "[Settings]\r\nEdit3=" << port << "\r\n";

  messenger::THost host([](const std::string&) {});
  ASSERT_TRUE(host.LoadModule(PELMO_MODULE_PATH)) << host.LastError();
  EXPECT_EQ(host.PluginVersion(), 1);
  host.SendLoad(directory.Path());
  host.SendEvent("start");
  EXPECT_EQ(host.PageNames().size(), 1u);

  // The module's first tick opens its listener; its IRC server then registers a client.
  gateway_test::TLoopbackClient client;
  ASSERT_TRUE(platform::RunUntil([&client, port] { return client.Connect(port, 50); }, 5000));
  client.Send("NICK tester\r\nUSER tester 0 * :Tester\r\n");
  const std::string versionLine = "PelmoTOC  v" + gateway::VersionText() + " " + gateway::IrcServerText();
  EXPECT_TRUE(platform::RunUntil(
      [&client, &versionLine] { return client.Received().find(versionLine) != std::string::npos; }, 5000))
      << client.Received();

  host.UnloadModule();
  EXPECT_EQ(host.PluginVersion(), 0);
  EXPECT_TRUE(client.WaitForClose());
}

}  // namespace
