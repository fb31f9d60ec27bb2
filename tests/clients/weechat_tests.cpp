// WeeChat (weechat-headless) against the gateway: started with its commands,
// driven through its FIFO, and read back from its logs.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/clients/client_session.h"

namespace clienttest {
namespace {

// Writes one command into WeeChat's FIFO, once WeeChat has opened it.
bool SendToFifo(const std::string& fifo, const std::string& line) {
  return WaitUntil(
      [&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const std::string text = line + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written;
      },
      15s);
}

TEST(WeechatClient, RegistersJoinsTheContactListSeesABuddyAndExchangesAMessage) {
  const std::string weechat = FindProgram("weechat-headless");
  if (weechat.empty()) GTEST_SKIP() << "weechat-headless is not installed";

  support::TTempDirectory dir("pelmo-client");
  ASSERT_FALSE(dir.Path().empty());
  TGatewayProcesses gateway(dir.Path(), "bob");
  ASSERT_TRUE(gateway.Ready()) << gateway.Diagnostics();

  const std::string home = dir.Path() + "/weechat";
  const std::string fifo = dir.Path() + "/weechat.fifo";
  const std::string logs = home + "/logs";
  const std::string commands =
      "/set logger.file.flush_delay 0;"
      "/set logger.file.path " + logs + ";"
      "/set fifo.file.path " + fifo + ";"
      "/set fifo.file.enabled on;"
      "/server add pelmo 127.0.0.1/" + std::to_string(gateway.IrcPort()) +
      " -notls -nicks=alice -username=alice -realname=Alice;"
      "/connect pelmo";
  TChildProcess client({weechat, "--dir", home, "--no-connect", "-r", commands}, dir.Path() + "/weechat.err",
                       false, {"HOME=" + dir.Path()});
  ASSERT_TRUE(client.Started());
  const auto channelLog = [&] { return ReadFilesNamed(logs, "#contact_list"); };
  const auto failure = [&] {
    return client.Output() + ReadFile(dir.Path() + "/weechat.err") + ReadFilesNamed(logs, "pelmo") +
           gateway.Diagnostics();
  };

  ASSERT_TRUE(WaitUntil([&] { return channelLog().find("Not connected to AIM") != std::string::npos; }, 30s))
      << failure();

  ASSERT_TRUE(SendToFifo(fifo, "irc.server.pelmo */msg #CONTACT_LIST CONNECT alice secret")) << failure();
  ASSERT_TRUE(WaitUntil([&] { return LineWith(channelLog(), {"bob-AIM", "joined"}); }, 30s)) << failure();

  ASSERT_TRUE(SendToFifo(fifo, "irc.server.pelmo */msg bob-AIM hello there")) << failure();
  ASSERT_TRUE(WaitUntil([&] { return gateway.TocOutput().find("COMMAND toc_send_im bob \"hello there\"") !=
                                     std::string::npos; },
                        30s))
      << failure();
  ASSERT_TRUE(WaitUntil([&] { return LineWith(ReadFilesNamed(logs, "bob-aim"), {"bob-AIM\thello there"}); }, 30s))
      << failure();
}

}  // namespace
}  // namespace clienttest
