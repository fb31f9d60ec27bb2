// SIGN_ON, NICK and PAUSE through the scripted server, and the topic that ends
// the sign-on.

#include <gtest/gtest.h>

#include <string>

#include "platform/message_loop.h"
#include "gateway/shell.h"
#include "platform/timer.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

// Besides being checked as text, the arrival of this notice is the zero point from which the tests
// measure the waits after SIGN_ON.
constexpr char SignOnNotice[] = "Successfully logged into AIM via TOC, waiting for server buddy list...";
constexpr char PauseNotice[] = "Got server PAUSE, storing TOC data and waiting for SIGN_ON...";
// Only the beginning of the line: the kept buddy list follows it, trailing blanks included.
constexpr char ReaddingNotice[] = "Readding server buddies: ";

// A line that never came gives 0, and ticks are unsigned, so a difference can wrap to a huge
// number (0 - 5000 is 4294962296) and pass a lower bound. A comparison says something only if the
// line's presence is checked as well.
std::uint32_t TickOf(support::TIrcTestClient& client, const std::string& line) {
  const std::int32_t at = client.IndexOf(line);
  return at < 0 ? 0 : client.LineTicks()[static_cast<std::size_t>(at)];
}

TEST(SignOn, TopicNamesTheNickOrElseTheSignonName) {
  const struct {
    const char* Nick;
    std::string Topic;
  } cases[] = {
      {"Joe User", "Connected to AIM as Joe User"},
      {nullptr, "Connected to AIM as joeuser"},  // today's servers send no NICK
  };
  for (const auto& c : cases) {
    TTocSession session;
    ASSERT_TRUE(session.Connect("JoeUser", "secret"));
    auto& server = session.Server();
    server.SendSignOn();
    if (c.Nick != nullptr) {
      // Sent after SIGN_ON, because a SIGN_ON forgets any name given before it.
      server.SendNick(c.Nick);
      server.SendNick("Someone Else");  // only the first NICK after SIGN_ON counts
    }
    ASSERT_TRUE(session.Client().WaitForLineContaining(Topic("Connected to AIM as"), 10000));
    EXPECT_TRUE(session.Client().HasLine(Topic(c.Topic))) << c.Topic;
    EXPECT_TRUE(session.Client().HasLine(Notice("Buddylist update complete, welcome to AIM.")));
    // The connected topic ends the sign-on and must not come sooner than 7 seconds after the
    // SIGN_ON notice.
    EXPECT_GE(TickOf(session.Client(), Topic(c.Topic)) - TickOf(session.Client(), Notice(SignOnNotice)), 7000u);
    EXPECT_EQ(server.CommandsStartingWith("toc_init_done").size(), 1u);
  }
}

// Since only the first NICK counts, "After" can be taken only if SIGN_ON has cleared "Before".
TEST(SignOn, NewSignOnForgetsTheScreenName) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  session.Server().SendNick("Before");  // counts: nothing has set the name yet
  session.Server().SendSignOn();
  session.Server().SendNick("After");
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(support::Toc().ConnectedName(), "After");
  EXPECT_TRUE(support::Toc().IsSignedOn());
}

TEST(Pause, DropsWhatIsSentUntilSignOnThenGivesTheBuddiesAgain) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  // Copied before dave is added, so the list as it was at sign-on can still be checked further
  // down. It ends in two blanks, which the command sent to the server does not have.
  const std::string list = support::Toc().KeptBuddyList();
  server.SendPause();
  ASSERT_TRUE(client.WaitForLine(Notice(PauseNotice)));

  // A command while paused uses up a sequence number and is not sent.
  const std::int32_t sequence = server.Frames().back().Sequence;
  const std::size_t frames = server.Frames().size();
  session.Type("ADDBUDDY dave");
  ASSERT_TRUE(client.WaitForLine(Notice("Temporarily adding buddy: dave")));
  ASSERT_TRUE(session.Sync());
  // Sync() has let the gateway finish its work, so an unchanged count means the add was dropped
  // and not merely late.
  EXPECT_EQ(server.Frames().size(), frames);

  client.ClearLines();
  server.SendSignOn();
  ASSERT_TRUE(server.WaitForCommandCount(server.Commands().size() + 1));
  // The buddy added while paused was not sent then: the re-add holds him.
  const std::string& readd = server.Commands().back();
  EXPECT_EQ(readd, "toc_add_buddy bob carol dave");
  EXPECT_EQ(list, "bob carol  ");
  const std::string readdNotice = Notice(std::string(ReaddingNotice) + "bob carol dave ");
  // The dropped add took sequence + 1, so the re-add has sequence + 2. The number has 16 bits and
  // wraps: after 65535 the expected value is 1.
  EXPECT_EQ(server.Frames().back().Sequence, (sequence + 2) % 65536);
  ASSERT_TRUE(client.WaitForLine(readdNotice));
  EXPECT_LT(client.IndexOf(Notice(SignOnNotice)), client.IndexOf(readdNotice));
  // SIGN_ON waits more than a second before it gives the buddies again.
  EXPECT_GT(TickOf(client, readdNotice) - TickOf(client, Notice(SignOnNotice)), 1000u);
  EXPECT_FALSE(support::Toc().Paused());

  ASSERT_TRUE(server.WaitForCommand("toc_init_done", 10000));
  EXPECT_TRUE(support::Toc().IsSignedOn());
}

TEST(Pause, LastsPastTheCloseUntilTheNextConnectionClearsIt) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  server.SendPause();
  ASSERT_TRUE(session.Client().WaitForLine(Notice(PauseNotice)));
  server.CloseConnection();
  ASSERT_TRUE(session.Client().WaitForLineContaining(Notice("Disconnected: ")));
  // The close alone does not end the pause; the flag is still set while there is no connection.
  EXPECT_TRUE(support::Toc().Paused());

  // Cleared before the opening text, or the new connection would say nothing.
  server.ClearRecords();
  ASSERT_TRUE(session.Connect());
  EXPECT_TRUE(server.OpeningReceived());
  EXPECT_FALSE(support::Toc().Paused());
}

TEST(Pause, FramesArrivingDuringTheReaddWaitsAreHandledOnceAfterIt) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  server.SendPause();
  ASSERT_TRUE(client.WaitForLine(Notice(PauseNotice)));
  // Comes in while SIGN_ON waits its second second, and waits behind it.
  server.ReplyTo("toc_add_buddy", {"IM_IN:bob:F:during the wait"});
  client.ClearLines();
  // Reset here so that the depth checked at the end covers only the SIGN_ON and its waits.
  platform::ResetDeepestHandlerNesting();
  server.SendSignOn();
  ASSERT_TRUE(client.WaitForLine(BuddyMessage("bob", "during the wait")));
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(client.CountLines(BuddyMessage("bob", "during the wait")), 1u);
  const std::uint32_t readd = TickOf(client, Notice(ReaddingNotice + support::Toc().KeptBuddyList()));
  // The message was held back for more than a second after the re-add notice, that is, until the
  // second wait was over.
  EXPECT_GT(TickOf(client, BuddyMessage("bob", "during the wait")) - readd, 1000u);
  // The waits are timers: no handler ran inside another meanwhile.
  EXPECT_EQ(platform::DeepestHandlerNesting(), 1);
}

TEST(Pause, DisconnectDuringAReaddWaitEndsTheSignOn) {
  for (const std::uint32_t disconnectAfterMs : {500u, 1500u}) {
    TTocSession session;
    ASSERT_TRUE(session.SignOn());
    auto& server = session.Server();
    auto& client = session.Client();
    server.SendPause();
    ASSERT_TRUE(client.WaitForLine(Notice(PauseNotice)));

    // Typed while SIGN_ON waits: the first wait at 500 ms, the second at 1500 ms.
    platform::TTimer typist(nullptr);
    // Switched off while it is set up; its time is to run from SIGN_ON, so it is switched on only
    // after that has been sent.
    typist.SetEnabled(false);
    typist.SetInterval(disconnectAfterMs);
    typist.OnTimer = [&] {
      // Stops itself first, so DISCONNECT is typed once and not at every interval.
      typist.SetEnabled(false);
      session.Type("DISCONNECT");
    };
    client.ClearLines();
    server.SendSignOn();
    typist.SetEnabled(true);
    ASSERT_TRUE(client.WaitForLineContaining(Notice("Disconnected: "))) << disconnectAfterMs;
    // Gives a wait that survived the DISCONNECT time to run out and show itself in the checks
    // below.
    session.Gateway().RunUntil([] { return false; }, 8000);
    EXPECT_FALSE(support::Toc().IsSignedOn()) << disconnectAfterMs;
    EXPECT_FALSE(support::Toc().InitDonePending()) << disconnectAfterMs;
    // The re-add notice comes after the first wait of about a second: a DISCONNECT at 500 ms is
    // ahead of it, so none appears, while at 1500 ms it has already been shown once.
    EXPECT_EQ(client.CountLines(Notice(ReaddingNotice + support::Toc().KeptBuddyList())), disconnectAfterMs < 1000 ? 0u : 1u);
    EXPECT_EQ(client.CountContaining("Connected to AIM as"), 0u) << disconnectAfterMs;
  }
}

}  // namespace
}  // namespace toctest
