// The capabilities a client may ask for: the negotiation, server-time on the
// playback, away-notify for buddies' away state, and message tags on input.

#include <string>
#include <vector>

#include "irc/server_time.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

class CapabilitiesTest : public GatewayTest {
 protected:
  CapabilitiesTest() { Options.SystrayAlerts = "0"; }

  // A new client that asks for capabilities before it registers, as clients do.
  void Negotiate(const std::string& request) {
    ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
    Say({"CAP LS 302", "NICK " + std::string(Nick), "USER a 0 * :A", "CAP REQ :" + request});
    ASSERT_TRUE(Client->HasLine(":PelmoTOC CAP * ACK :" + request));
    // Registration waits for the end of the negotiation.
    EXPECT_EQ(Client->CountContaining(" 001 "), 0u);
    EXPECT_EQ(Client->CountContaining(" JOIN "), 0u);
    Say({"CAP END"});
    ASSERT_TRUE(Client->HasLine(":PelmoTOC 001 alice :Welcome to the TOC gateway to AIM"));
  }

  void Reconnect() {
    ASSERT_NO_FATAL_FAILURE(ClientQuit());
    Client = std::make_unique<support::TIrcTestClient>();
  }
};

TEST_F(CapabilitiesTest, RequestsAreTakenWholeOrRefusedWholeAndListed) {
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  Say({"CAP REQ :server-time away-notify", "CAP REQ :message-tags sasl", "CAP LIST", "CAP REQ :-server-time",
       "CAP LIST", "CAP REQ :", "CAP BOGUS", "CAP END"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 ":PelmoTOC CAP * ACK :server-time away-notify",
                                 ":PelmoTOC CAP * NAK :message-tags sasl",
                                 ":PelmoTOC CAP * LIST :away-notify server-time",
                                 ":PelmoTOC CAP * ACK :-server-time",
                                 ":PelmoTOC CAP * LIST :away-notify",
                                 ":PelmoTOC CAP * NAK :",
                                 ":PelmoTOC 410 * BOGUS :Invalid CAP command",
                             }));
  // A NICK after the negotiation ended registers at once.
  Client->ClearLines();
  ASSERT_TRUE(Client->Register(Nick));
  EXPECT_EQ(Client->Lines().front(), ":PelmoTOC 001 alice :Welcome to the TOC gateway to AIM");
}

TEST_F(CapabilitiesTest, PlaybackCarriesTheTimeItCameOnlyForAClientThatAskedForServerTime) {
  ConnectClient();
  Reconnect();
  ASSERT_TRUE(support::Irc().Playback().Empty());
  const std::string before = irc::ServerTimeTagNow();
  support::Irc().SendBuddyMessage("bob", "hello");
  support::Irc().AnnounceBuddyJoin("bob");
  const std::string after = irc::ServerTimeTagNow();
  const std::vector<std::string> stored = support::Irc().Playback().Lines();
  ASSERT_EQ(stored.size(), 2u);

  Negotiate("server-time");
  for (const std::string& entry : stored) {
    const std::string line = entry.substr(0, entry.size() - 2);
    ASSERT_TRUE(Client->HasLine(line)) << line;
    const std::string tag = line.substr(0, line.find(' '));
    EXPECT_TRUE(IsTimeTag(tag)) << tag;
    // Tags of one form compare as their times do.
    EXPECT_LE(before, tag);
    EXPECT_GE(after, tag);
  }
  // The text stamp stays in the message.
  EXPECT_EQ(WithoutStampTimes(stored[0]), BuddyPrivmsg("bob", "hello") + " [Recvd:T]\r\n");
  // Only the replay is tagged; lines sent as they happen carry their own time.
  EXPECT_EQ(Client->CountContaining("@time="), 2u);

  // The next client, which does not ask, gets the same lines without the tag.
  Reconnect();
  support::Irc().AnnounceBuddyPart("bob");
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  ASSERT_TRUE(Client->Register(Nick));
  EXPECT_TRUE(Client->HasLine(BuddyPart("bob")));
  EXPECT_EQ(Client->CountContaining("@time="), 0u);
}

TEST_F(CapabilitiesTest, TheTimeTagIsIso8601UtcWithMilliseconds) {
  const struct {
    std::int64_t Ms;
    const char* Tag;
  } cases[] = {
      {0, "@time=1970-01-01T00:00:00.000Z"},
      {951782400123, "@time=2000-02-29T00:00:00.123Z"},
      {1798230896789, "@time=2026-12-25T20:34:56.789Z"},
      {4102444799999, "@time=2099-12-31T23:59:59.999Z"},
      {-1, "@time=1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(irc::ServerTimeTag(c.Ms), c.Tag) << c.Ms;
}

TEST_F(CapabilitiesTest, AwayNotifyTurnsTheAwayAndBackActionsIntoAwayLines) {
  Negotiate("away-notify");
  Client->ClearLines();
  support::Irc().SendAwayAction("bob");
  support::Irc().SendBackAction("bob");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{BuddyPrefix("bob") + " AWAY :Away", BuddyPrefix("bob") + " AWAY"}));

  // Stored for playback, they stay actions: the next client may not have asked.
  Reconnect();
  ASSERT_TRUE(support::Irc().Playback().Empty());
  support::Irc().SendAwayAction("bob");
  ASSERT_EQ(support::Irc().Playback().Count(), 1u);
  EXPECT_EQ(WithoutStampTimes(support::Irc().Playback().Line(0)),
            BuddyPrefix("bob") + " PRIVMSG #CONTACT_LIST :\001ACTION is away. [Recvd:T]\001\r\n");

  // A client that did not ask gets the actions.
  ConnectClient();
  support::Irc().SendAwayAction("bob");
  support::Irc().SendBackAction("bob");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{BuddyAction("bob", "is away."), BuddyAction("bob", "is back.")}));
}

TEST_F(CapabilitiesTest, MessageTagsOnTheClientsLinesAreTakenAndIgnored) {
  Negotiate("message-tags");
  SignOn();
  Say({"@label=a1;+typing=active PRIVMSG bob-AIM :hi", "@+draft/reply=x PING tagged", "@lonely"});
  EXPECT_TRUE(Client->HasLine(":PelmoTOC PONG PelmoTOC :tagged"));
  ASSERT_TRUE(Toc->WaitFor([this] { return !Toc->CommandsStartingWith("toc_send_im").empty(); }));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"), std::vector<std::string>{"toc_send_im bob \"hi\""});
}

}  // namespace
}  // namespace irctest
