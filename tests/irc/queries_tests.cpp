// WHOIS, ISON, PING, AWAY, QUIT and messages to buddies.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

using QueriesTest = GatewayTest;

// Every line names the nick as asked; 311 names the buddy's name as its user.
std::vector<std::string> WhoisReply(const std::string& nick, const std::string& name, const std::string& network,
                                    const std::string& state, const std::string& idleSeconds) {
  return {
      ":PelmoTOC 311 alice " + nick + " " + name + " aim.toc.gateway * :AIM Buddy",
      ":PelmoTOC 312 alice " + nick + " PelmoTOC :Connected via: " + network + ", and is currently " + state,
      ":PelmoTOC 317 alice " + nick + " " + idleSeconds + " 1700000000 :seconds idle, signon time",
      ":PelmoTOC 318 alice " + nick + " :End",
  };
}

std::vector<std::string> WhoisReply(const std::string& name, const std::string& network, const std::string& state,
                                    const std::string& idleSeconds) {
  return WhoisReply(name + "-AIM", name, network, state, idleSeconds);
}

std::vector<std::string> NoSuchNick(const std::string& nick) {
  return {":PelmoTOC 401 alice " + nick + " :No such nick/channel", ":PelmoTOC 318 alice " + nick + " :End"};
}

struct TWhoisCase {
  const char* Line;
  std::vector<std::string> Reply;
};

TEST_F(QueriesTest, WhoisAnswersFromTheBuddyTable) {
  ConnectClient();
  support::Bridge().AppendBuddy("bob", "0", "1700000000", "5", " O");
  support::Bridge().AppendBuddy("carol", "0", "1700000000", "0", "AO");
  support::Bridge().AppendBuddy("dave", "0", "0", "0", " O");
  support::Bridge().AppendBuddy("erin", "0", "1700000000", "x", " OU");
  support::Bridge().AppendBuddy("fay", "0", "1700000000", "1", " O ");
  support::Bridge().AppendBuddy("gus", "0", "1700000000", "0x10", " O");
  support::Bridge().AppendBuddy("hal", "0", "1700000000", "$A", " O");
  ASSERT_TRUE(Client->Sync());
  Client->ClearLines();

  const TWhoisCase cases[] = {
      {"WHOIS bob", WhoisReply("bob", "bob", "INTERNET", "here", "300")},
      {"WHOIS bob-AIM", WhoisReply("bob", "INTERNET", "here", "300")},
      // Lower case, no suffix, and the nick twice: all ask about the name as typed.
      {"whois BOB", WhoisReply("BOB", "BOB", "INTERNET", "here", "300")},
      {"WHOIS bob-AIM bob-AIM", WhoisReply("bob", "INTERNET", "here", "300")},
      {"WHOIS bob-aim bob-aim", WhoisReply("bob-aim", "bob", "INTERNET", "here", "300")},
      {":alice!user@localhost WHOIS bob-AIM", WhoisReply("bob", "INTERNET", "here", "300")},
      {"WHOIS carol-AIM", WhoisReply("carol", "AOL", "here", "0")},
      {"WHOIS erin-AIM", WhoisReply("erin", "INTERNET", "away", "0")},
      {"WHOIS fay-AIM", WhoisReply("fay", "INTERNET", "here", "60")},
      // Idle minutes are decimal; a hexadecimal text is no number of minutes.
      {"WHOIS gus-AIM", WhoisReply("gus", "INTERNET", "here", "0")},
      {"WHOIS hal-AIM", WhoisReply("hal", "INTERNET", "here", "0")},
      {"WHOIS dave-AIM", NoSuchNick("dave-AIM")},  // in the table, but offline
      {"WHOIS nobody-AIM", NoSuchNick("nobody-AIM")},
      {"WHOIS nobody", NoSuchNick("nobody")},
  };
  for (const TWhoisCase& row : cases) {
    Client->ClearLines();
    Say({row.Line});
    EXPECT_EQ(Client->Lines(), row.Reply) << row.Line;
  }
}

TEST_F(QueriesTest, IsonListsOnlyOnlineBuddiesAndOnlyWhileSignedOn) {
  ConnectClient();
  Say({"ISON bob-AIM carol-AIM"});
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{":PelmoTOC 303 alice :"});

  SignOn();
  BuddyOnline("bob");
  Toc->SendUpdateBuddy("dave", false, "0", " O");
  ASSERT_TRUE(Client->WaitForLine(BuddyJoin("dave")));  // new to the table: joined whatever its flag
  Client->ClearLines();
  Say({"ISON BOB-AIM dave-AIM zed-AIM  bob-AIM"});
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{":PelmoTOC 303 alice : BOB-AIM bob-AIM"});
}

TEST_F(QueriesTest, BuddiesWithBlanksAndOddNamesAreShownAndAnsweredUnderTheirNicks) {
  ConnectClient();
  SignOn();
  Toc->SendUpdateBuddy("John Doe", true, "1700000000", " O");
  Toc->SendUpdateBuddy("x JOIN #evil,#x", true, "1700000000", " O");
  Toc->SendImIn("John Doe", false, "hello");
  ASSERT_TRUE(Client->WaitForLine(BuddyPrivmsg("JohnDoe", "hello")));
  // Each prefix is one word, so nothing in a name reads as a command of its own.
  EXPECT_TRUE(Client->HasLine(":JohnDoe-AIM!JohnDoe@aim.toc.gateway JOIN #CONTACT_LIST"));
  EXPECT_TRUE(Client->HasLine(BuddyJoin("xJOIN_evil__x")));
  EXPECT_EQ(Client->CountContaining("#evil"), 0u);

  Client->ClearLines();
  Say({"WHOIS JohnDoe-AIM", "ISON johndoe-AIM xJOIN_evil__x-AIM John-AIM"});
  // Signed on, the WHOIS ends with the buddy's profile, which comes after the ISON's answer.
  ASSERT_TRUE(Client->WaitForLineContaining(" 318 "));
  std::vector<std::string> expected = WhoisReply("JohnDoe", "INTERNET", "here", "0");
  expected.insert(expected.end() - 1, ":PelmoTOC 303 alice : johndoe-AIM xJOIN_evil__x-AIM");
  expected.insert(expected.end() - 1, ":PelmoTOC 320 alice JohnDoe-AIM :Username : johndoe");
  EXPECT_EQ(Client->Lines(), expected);

  Say({"PRIVMSG JohnDoe-AIM :hi", "PRIVMSG xJOIN_evil__x-AIM :yo"});
  ASSERT_TRUE(Toc->WaitFor([this] { return Toc->CommandsStartingWith("toc_send_im").size() == 2; }));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"),
            (std::vector<std::string>{"toc_send_im johndoe \"hi\"", "toc_send_im xjoin#evil,#x \"yo\""}));
}

TEST_F(QueriesTest, PingIsAnsweredWithTheTokenUnchanged) {
  ConnectClient();
  Say({"PING abc def", "PING :abc", "ping x", "PING ::x"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{":PelmoTOC PONG PelmoTOC :abc def",
                                                        ":PelmoTOC PONG PelmoTOC :abc",
                                                        ":PelmoTOC PONG PelmoTOC :x",
                                                        ":PelmoTOC PONG PelmoTOC ::x"}));
}

TEST_F(QueriesTest, AwaySetsAndClearsTheAwayMessage) {
  ConnectClient();
  SignOn();
  Say({"AWAY :gone (fishing) $5"});
  Say({"AWAY"});
  Say({"AWAY :x", "AWAY :"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 ":PelmoTOC 306 alice :You have been marked as being away",
                                 ":PelmoTOC 305 alice :You have no longer marked as being away",
                                 ":PelmoTOC 306 alice :You have been marked as being away",
                                 ":PelmoTOC 305 alice :You have no longer marked as being away",
                             }));
  ASSERT_TRUE(Toc->WaitForCommandCount(4));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_set_away"),
            (std::vector<std::string>{"toc_set_away \"gone \\(fishing\\) \\$5\"", "toc_set_away",
                                      "toc_set_away \"x\"", "toc_set_away"}));
  // Back: a message brings no automatic reply.
  Toc->SendImIn("bob", false, "there?");
  ASSERT_TRUE(Client->WaitForLine(BuddyPrivmsg("bob", "there?")));
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_send_im").empty());
}

TEST_F(QueriesTest, AwayIsAnsweredAndKeptWhileNotSignedOn) {
  ConnectClient();
  Say({"AWAY :later"});
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{":PelmoTOC 306 alice :You have been marked as being away"});
  // Kept for the sign-on: the first message after it gets the automatic reply.
  SignOn();
  Toc->SendImIn("bob", false, "there?");
  EXPECT_TRUE(Toc->WaitForCommand("toc_send_im bob \"later\" \"auto\""));
}

TEST_F(QueriesTest, QuitClosesTheClientAndLeavesTheTocSideAlone) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob");
  Client->SendLine("QUIT");
  ASSERT_TRUE(Client->WaitForDisconnect());
  EXPECT_TRUE(support::Toc().IsSignedOn());
  EXPECT_EQ(support::Buddies().BuddyLast, 0);
  EXPECT_EQ(Toc->Disconnects(), 0);
  // From now on the client's lines wait for the next one.
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  ASSERT_TRUE(support::Irc().Playback().Empty());
  Toc->SendUpdateBuddy("bob", false, "0", " O");
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().Playback().Empty(); }));
  ASSERT_EQ(support::Irc().Playback().Count(), 1u);
  EXPECT_EQ(WithoutTimeTag(support::Irc().Playback().Line(0)), BuddyPart("bob") + "\r\n");
}

TEST_F(QueriesTest, MessagesToBuddiesBecomeInstantMessages) {
  ConnectClient();
  SignOn();
  Say({"PRIVMSG bob-AIM :hello {there} \"you\"", "PRIVMSG bob-AIM :\001ACTION waves hi\001",
       "PRIVMSG Carol-AIM :a:b", "PRIVMSG #contact_list :hello", "PRIVMSG #CONTACT_LIST :not a command"});
  ASSERT_TRUE(Toc->WaitFor([this] { return Toc->CommandsStartingWith("toc_send_im").size() >= 3; }));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"), (std::vector<std::string>{"toc_send_im bob \"hello \\{there\\} \\\"you\\\"\"",
                                                        "toc_send_im bob \"/me waves hi\"",
                                                        "toc_send_im carol \"a:b\""}));
  EXPECT_TRUE(Client->Lines().empty());
}

TEST_F(QueriesTest, AMessageToANickWithoutTheBuddySuffixReachesNobody) {
  ConnectClient();
  SignOn();
  // Cutting the suffix off "carol" would have sent the message to "c".
  Say({"PRIVMSG carol :for carol", "PRIVMSG -AIM :empty", "PRIVMSG Dave-aim :hi"});
  ASSERT_TRUE(Toc->WaitForCommand("toc_send_im"));
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"), std::vector<std::string>{"toc_send_im dave \"hi\""});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{":PelmoTOC 401 alice carol :No such nick/channel",
                                                       ":PelmoTOC 401 alice -AIM :No such nick/channel"}));
}

TEST_F(QueriesTest, MessagesInOneReadGoAt1000And500MsSpacingAndHoldUpNothingElse) {
  ConnectClient();
  SignOn();
  std::vector<std::uint32_t> sent;
  Toc->OnCommand = [&sent](const std::string& command) {
    if (command.rfind("toc_send_im ", 0) == 0) sent.push_back(platform::GetTickCount());
  };
  // The sync's PING comes in the same read: its PONG comes before the later messages go.
  const std::uint32_t start = platform::GetTickCount();
  Say({"PRIVMSG a-AIM :1", "PRIVMSG b-AIM :2", "PRIVMSG c-AIM :3"});
  EXPECT_LT(platform::GetTickCount() - start, 500u);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_TRUE(Toc->WaitFor([&sent] { return sent.size() >= 3; }));
  ASSERT_EQ(sent.size(), 3u);
  const std::uint32_t gaps[] = {sent[1] - sent[0], sent[2] - sent[1]};
  const std::uint32_t expected[] = {1000, 500};
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(gaps[i], expected[i]) << i;
    EXPECT_LT(gaps[i], expected[i] + 50) << i;
  }
  Toc->OnCommand = nullptr;
}

}  // namespace
}  // namespace irctest
