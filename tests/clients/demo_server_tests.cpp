// The scripted TOC server program as the demo runs it, driven by a raw IRC
// client: its buddies are online for what the server answers by itself.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/clients/client_session.h"

namespace clienttest {
namespace {

class TRawClient {
 public:
  explicit TRawClient(std::int32_t port) : FSocket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FConnected = FSocket >= 0 && connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~TRawClient() {
    if (FSocket >= 0) close(FSocket);
  }
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  bool Connected() const { return FConnected; }
  void Send(const std::string& line) {
    const std::string bytes = line + "\r\n";
    ASSERT_EQ(send(FSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until text has arrived or the time is up; everything read so far.
  bool WaitFor(const std::string& text) {
    return WaitUntil(
        [&] {
          pollfd ready{FSocket, POLLIN, 0};
          while (poll(&ready, 1, 0) == 1) {
            char buffer[4096];
            const ssize_t got = recv(FSocket, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            FInput.append(buffer, static_cast<std::size_t>(got));
          }
          return FInput.find(text) != std::string::npos;
        },
        20s);
  }
  const std::string& Input() const { return FInput; }

 private:
  int FSocket;
  bool FConnected = false;
  std::string FInput;
};

TEST(DemoServer, ItsOnlineBuddiesCanBeWarned) {
  support::TTempDirectory dir("pelmo-client");
  ASSERT_FALSE(dir.Path().empty());
  TGatewayProcesses gateway(dir.Path(), "bob");
  ASSERT_TRUE(gateway.Ready()) << gateway.Diagnostics();
  TRawClient client(gateway.IrcPort());
  ASSERT_TRUE(client.Connected());
  client.Send("NICK alice");
  client.Send("USER alice 0 * :Alice");
  ASSERT_TRUE(client.WaitFor("366 alice #CONTACT_LIST")) << client.Input() << gateway.Diagnostics();
  client.Send("PRIVMSG #CONTACT_LIST :CONNECT alice secret");
  ASSERT_TRUE(client.WaitFor("Buddylist update complete")) << client.Input() << gateway.Diagnostics();

  client.Send("PRIVMSG #CONTACT_LIST :WARN bob");
  EXPECT_TRUE(client.WaitFor("bob has been warned")) << client.Input() << gateway.Diagnostics();
  EXPECT_EQ(client.Input().find("ERROR: 902"), std::string::npos) << client.Input();
}

}  // namespace
}  // namespace clienttest
