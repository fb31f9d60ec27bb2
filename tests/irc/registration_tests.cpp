// Registration by NICK, with and without capability negotiation first.

#include <string>
#include <vector>

#include "gateway/shell.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

using RegistrationTest = GatewayTest;

// 001 to 005 and the message of the day for every client, then the join, with
// no end of a list that nobody asked for.
std::vector<std::string> RegistrationLines(const std::string& nick) {
  return {
      ":PelmoTOC 001 " + nick + " :Welcome to the TOC gateway to AIM",
      ":PelmoTOC 002 " + nick + " :Your host is PelmoTOC, running version " + gateway::IrcServerText() + " v" +
          gateway::VersionText(),
      ":PelmoTOC 003 " + nick + " :Welcome to the TOC gateway to AIM",
      ":PelmoTOC 004 " + nick + " PelmoTOC v" + gateway::VersionText() + " i bnt",
      ":PelmoTOC 005 " + nick +
          " NETWORK=PelmoTOC CHANTYPES=# CASEMAPPING=rfc1459 NICKLEN=30 CHANNELLEN=50 PREFIX=(o)@ CHANMODES=b,,,nt"
          " :are supported by this server",
      ":PelmoTOC 375 " + nick + " :- PelmoTOC Message of the day - ",
      ":PelmoTOC 372 " + nick + " :- Your AIM buddies and the gateway's commands are in #CONTACT_LIST.",
      ":PelmoTOC 372 " + nick + " :- Type HELP there for a listing of commands.",
      ":PelmoTOC 376 " + nick + " :END",
      ":" + nick + "!user@localhost JOIN #CONTACT_LIST",
      ":PelmoTOC 353 " + nick + " @ #CONTACT_LIST :@" + nick + " @PelmoTOC",
      ":PelmoTOC 366 " + nick + " #CONTACT_LIST :End",
      Notice("Welcome to your \"Contact list\"."),
      Notice("Your buddies will \"join\" this channel when they log into AIM and will \"part\" when they sign off."),
      Topic("Not connected to AIM"),
      Notice("Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM."),
      Notice("Type \"HELP\" for a listing of commands."),
  };
}

TEST_F(RegistrationTest, APlainNickClientGetsExactlyTheRegistrationLines) {
  ConnectClient("");
  ASSERT_TRUE(Client->Register("alice"));
  EXPECT_EQ(Client->Lines(), RegistrationLines("alice"));
  EXPECT_EQ(support::Irc().Nick(), "alice");
}

TEST_F(RegistrationTest, ANegotiatingClientGetsTheCapAnswersAndTheSameRegistration) {
  ConnectClient("");
  Say({"CAP LS 302", "cap ls", "CAP LIST", "CAP REQ :multi-prefix sasl", "CAP REQ away-notify", "CAP END"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 ":PelmoTOC CAP * LS :away-notify message-tags server-time",
                                 ":PelmoTOC CAP * LS :away-notify message-tags server-time",
                                 ":PelmoTOC CAP * LIST :",
                                 ":PelmoTOC CAP * NAK :multi-prefix sasl",
                                 ":PelmoTOC CAP * ACK :away-notify",
                             }));
  Client->ClearLines();
  ASSERT_TRUE(Client->Register("alice"));
  EXPECT_EQ(Client->Lines(), RegistrationLines("alice"));

  // Once the nick is known it stands in place of "*".
  Client->ClearLines();
  Say({"CAP LIST"});
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{":PelmoTOC CAP alice LIST :away-notify"});
}

TEST_F(RegistrationTest, ANegotiationBegunBeforeTheNickHoldsRegistrationUntilCapEnd) {
  ConnectClient("");
  Say({"CAP LS 302", "NICK alice", "USER alice 0 * :Alice", "CAP REQ :sasl"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{":PelmoTOC CAP * LS :away-notify message-tags server-time",
                                                        ":PelmoTOC CAP * NAK :sasl"}));
  EXPECT_EQ(support::Irc().Nick(), "");
  Client->ClearLines();
  Say({"CAP END"});
  EXPECT_EQ(Client->Lines(), RegistrationLines("alice"));
  EXPECT_EQ(support::Irc().Nick(), "alice");
}

TEST_F(RegistrationTest, CapAfterNickIsAnsweredButBringsNo001) {
  ConnectClient();
  Say({"CAP LS", "PART #CONTACT_LIST"});
  EXPECT_EQ(Client->Lines().front(), ":PelmoTOC CAP alice LS :away-notify message-tags server-time");
  EXPECT_EQ(Client->CountContaining(" 001 "), 0u);
}

TEST_F(RegistrationTest, ASecondNickIsIgnored) {
  ConnectClient();
  Say({"NICK bob"});
  EXPECT_TRUE(Client->Lines().empty());
  EXPECT_EQ(support::Irc().Nick(), "alice");
}

TEST_F(RegistrationTest, BeforeAnyNickCommandsWorkAndNameTheClientAsAStar) {
  ConnectClient("");
  Say({"WHOIS nobody", "ISON bob-AIM"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{":PelmoTOC 401 * nobody :No such nick/channel",
                                                        ":PelmoTOC 318 * nobody :End", ":PelmoTOC 303 * :"}));
}

}  // namespace
}  // namespace irctest
