// The sign-on's time limit through real sockets: a server that takes the
// connection and never answers, stopped at each step, and one that answers in time.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "gateway/shell.h"
#include "platform/clock.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

std::string TimedOutNotice(const std::string& where) {
  return Notice("Sign-on timed out after 30 seconds while " + where + "; closing the connection.");
}

// What follows the timeout's notice: the connection closed, and the status.
void ExpectClosedAfter(TTocSession& session, const std::string& notice, std::uint32_t connectedAt) {
  auto& client = session.Client();
  ASSERT_TRUE(client.WaitForLine(notice, 40000));
  const std::uint32_t after = client.LineTicks()[static_cast<std::size_t>(client.IndexOf(notice))] - connectedAt;
  EXPECT_GE(after, 30000u);
  EXPECT_LT(after, 31000u);
  ASSERT_TRUE(client.WaitForLineContaining(Notice("Disconnected: ")));
  const std::int32_t at = client.IndexOf(notice);
  ASSERT_GE(static_cast<std::int32_t>(client.Lines().size()), at + 3);
  EXPECT_EQ(client.Lines()[static_cast<std::size_t>(at) + 1], Topic("Not connected to AIM"));
  EXPECT_FALSE(support::Shell().TocSocket->Active());
  EXPECT_FALSE(support::Toc().SignOnWatchRunning());
  // The user did not ask for the end: the gateway signs on again by itself.
  ASSERT_TRUE(client.WaitForLine(Topic("Not connected to AIM; signing on again in 5 seconds")));
  EXPECT_EQ(support::Shell().StatusLabel->Caption(), "Not connected to AIM; signing on again in 5 seconds");
}

TEST(SignOnTimeout, ServerThatNeverAnswersIsLeftAtTheStepItStoppedAt) {
  const struct {
    bool SendSignonFrame;
    const char* Where;
  } cases[] = {{false, "waiting for the FLAP sign-on frame"}, {true, "waiting for SIGN_ON"}};
  for (const auto& c : cases) {
    TTocSession session(c.SendSignonFrame);
    session.Client().ClearLines();
    const std::uint32_t connectAt = platform::GetTickCount();
    ASSERT_TRUE(session.Connect()) << c.Where;
    ExpectClosedAfter(session, TimedOutNotice(c.Where), connectAt);
    EXPECT_TRUE(session.Server().WaitForDisconnect()) << c.Where;
    EXPECT_EQ(session.Client().CountContaining("timed out"), 1u) << c.Where;

    // The next CONNECT has its own 30 seconds.
    session.Type("CONNECT JoeUser secret");
    auto& server = session.Server();
    ASSERT_TRUE(server.WaitFor([&server] { return server.Accepted() == 2 && server.ClientConnected(); }));
    EXPECT_TRUE(support::Toc().SignOnWatchRunning()) << c.Where;
  }
}

#if !defined(_WIN32)
// A listener whose queue of connections is full: the system answers no
// further connect, which stays under way. (Windows refuses such a connect
// instead, so there the step cannot be held this way.)
class TFullListener {
 public:
  TFullListener() {
    Listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (Listener < 0 || ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(Listener, 0) != 0 || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    Port = ntohs(address.sin_port);
    // The first fills the queue; the second shows whether a connect now stays under way.
    for (int i = 0; i < 2; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      Fillers.push_back(filler);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd watch{filler, POLLOUT, 0};
      const int ready = ::poll(&watch, 1, 200);
      if (i == 1) Blocks = ready == 0;
    }
  }
  ~TFullListener() {
    for (const int filler : Fillers) ::close(filler);
    if (Listener >= 0) ::close(Listener);
  }
  TFullListener(const TFullListener&) = delete;
  TFullListener& operator=(const TFullListener&) = delete;

  int Listener = -1;
  std::int32_t Port = 0;
  bool Blocks = false;  // a connect to it stays under way

 private:
  std::vector<int> Fillers;
};

TEST(SignOnTimeout, ConnectThatNeverCompletesEndsWhileConnecting) {
  TFullListener listener;
  if (!listener.Blocks) GTEST_SKIP() << "this system answers every connect to a full listener";
  TTocSession session(true, listener.Port);
  session.Client().ClearLines();
  const std::uint32_t connectAt = platform::GetTickCount();
  session.Type("CONNECT joe pw");
  ExpectClosedAfter(session, TimedOutNotice("connecting"), connectAt);
  EXPECT_EQ(session.Client().CountContaining("Winsock Error"), 0u);
}
#endif

TEST(SignOnTimeout, SignOnInTimeOrADisconnectStopsTheClock) {
  {
    TTocSession session;
    ASSERT_TRUE(session.SignOn());
    session.Gateway().RunUntil([] { return false; }, 40000);
    ASSERT_TRUE(session.Client().Sync());
    EXPECT_EQ(session.Client().CountContaining("timed out"), 0u);
    EXPECT_TRUE(support::Shell().TocSocket->Connected());
    EXPECT_TRUE(session.Client().HasLine(Topic("Connected to AIM as joeuser")));
  }
  {
    TTocSession session;
    ASSERT_TRUE(session.Connect());
    session.Type("DISCONNECT");
    ASSERT_TRUE(session.Server().WaitForDisconnect());
    session.Gateway().RunUntil([] { return false; }, 40000);
    ASSERT_TRUE(session.Client().Sync());
    EXPECT_EQ(session.Client().CountContaining("timed out"), 0u);
  }
}

}  // namespace
}  // namespace toctest
