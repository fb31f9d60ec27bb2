// How a client's line is taken apart and which command it is; and the
// queries clients send by themselves about "#CONTACT_LIST" and the user.

#include <memory>
#include <string>
#include <vector>

#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

using CommandsTest = GatewayTest;

// Builds the whole line as the client receives it, so tests can compare complete lines. With Nick
// "alice", Numeric("421", "FOO :Unknown command") gives ":PelmoTOC 421 alice FOO :Unknown
// command". The text has to bring its own colon before a last parameter that holds blanks.
std::string Numeric(const std::string& code, const std::string& text) {
  return ":PelmoTOC " + code + " " + Nick + " " + text;
}

// One line to send and the full list of lines it must bring, in order. An empty Reply is a claim
// too: the gateway must stay silent.
struct TLineCase {
  std::string Line;
  std::vector<std::string> Reply;
};

// All rows run on one signed-on connection with bob online, so a row must not change state that a
// later row depends on. The ISON rows and the WHOIS at the end need bob in the channel.
TEST_F(CommandsTest, ALineIsTakenApartAndItsCommandWordMatchedWholeInAnyCase) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob");
  Client->ClearLines();
  // An unknown word comes back in capitals and cut to 32 characters: "X" and 100 times "Y" are 101
  // characters, of which "X" and 31 "Y" return. ISON matches a nick in any case but answers with
  // the nick in the gateway's own spelling, once for each time it was asked, so "bob-AIM :bob-aim"
  // gives "bob-AIM bob-AIM".
  const TLineCase cases[] = {
      // A longer word is another command, and one the gateway does not know.
      {"PARTY #CONTACT_LIST", {Numeric("421", "PARTY :Unknown command")}},
      {"WHOISX bob-AIM", {Numeric("421", "WHOISX :Unknown command")}},
      {"FOO bar :baz", {Numeric("421", "FOO :Unknown command")}},
      {"frob", {Numeric("421", "FROB :Unknown command")}},
      {"X" + std::string(100, 'Y'), {Numeric("421", "X" + std::string(31, 'Y') + " :Unknown command")}},
      // Message tags and a prefix are skipped.
      {"@time=2026-01-01T00:00:00.000Z;msgid=1 :alice PING :tok", {":PelmoTOC PONG PelmoTOC :tok"}},
      {"@label=x PING tok", {":PelmoTOC PONG PelmoTOC :tok"}},
      {"  PING   :two words", {":PelmoTOC PONG PelmoTOC :two words"}},
      // Known commands short of what they need.
      {"PING", {Numeric("461", "PING :Not enough parameters")}},
      {"WHOIS", {Numeric("461", "WHOIS :Not enough parameters")}},
      {"PRIVMSG bob-AIM", {Numeric("461", "PRIVMSG :Not enough parameters")}},
      {"PRIVMSG", {Numeric("461", "PRIVMSG :Not enough parameters")}},
      {"JOIN", {Numeric("461", "JOIN :Not enough parameters")}},
      {"MODE", {Numeric("461", "MODE :Not enough parameters")}},
      {"CAP", {Numeric("461", "CAP :Not enough parameters")}},
      {"USER alice", {Numeric("461", "USER :Not enough parameters")}},
      {"NICK", {Numeric("431", ":No nickname given")}},
      // Commands a client sends that need no answer.
      {"USER alice 0 * :Alice", {}},
      {"NOTICE bob-AIM :\001VERSION x\001", {}},
      {"PONG :PelmoTOC", {}},
      {":alice", {}},
      {"@a=b", {}},
      // The channel's text is no command unless its first word is one, whole.
      {"PRIVMSG #CONTACT_LIST :HELPME", {}},
      {"PRIVMSG #CONTACT_LIST :DISCONNECTED", {}},
      {"ISON :bob-AIM carol-AIM", {Numeric("303", ": bob-AIM")}},
      {"ISON bob-AIM :bob-aim", {Numeric("303", ": bob-AIM bob-AIM")}},
      // Only a nick with the suffix can be a buddy's.
      {"ISON bob", {Numeric("303", ":")}},
  };
  for (const TLineCase& row : cases) {
    Client->ClearLines();
    Say({row.Line});
    // The whole list is compared, so a line too many fails as surely as a missing one.
    EXPECT_EQ(Client->Lines(), row.Reply) << row.Line;
  }
  // Checked once after the loop, so it speaks for all rows: not even the NOTICE to bob-AIM may
  // lead to a command to the TOC server.
  EXPECT_TRUE(Toc->Commands().empty());

  // The WHOIS of an online buddy ends once its profile is there.
  const std::vector<std::string> whoisBob = {
      Numeric("311", "bob-AIM bob aim.toc.gateway * :AIM Buddy"),
      Numeric("312", "bob-AIM PelmoTOC :Connected via: INTERNET, and is currently here"),
      Numeric("317", "bob-AIM 0 1700000000 :seconds idle, signon time"),
      Numeric("320", "bob-AIM :Username : bob"),
      Numeric("318", "bob-AIM :End"),
  };
  // A command word in mixed case and a prefix before the command must both give the very same
  // answer.
  for (const std::string line : {"wHoIs bob-AIM", ":alice!user@localhost WHOIS bob-AIM"}) {
    Client->ClearLines();
    Say({line});
    // The profile has to be fetched first, so the last lines can come well after the first ones.
    // The 318 closes the list, and only once it is there can the lines be compared as a whole.
    ASSERT_TRUE(Client->WaitForLine(whoisBob.back())) << line;
    EXPECT_EQ(Client->Lines(), whoisBob) << line;
  }
}

TEST_F(CommandsTest, MessagesWithAndWithoutTheirColonReachTheBuddy) {
  ConnectClient();
  SignOn();
  // A text without its colon is not cut at the first blank: the rest of the line counts, with its
  // blanks as typed, so "two  words" keeps both. The same holds for the channel's ADDBUDDY and for
  // AWAY.
  Say({"PRIVMSG bob-AIM hi", ":alice PRIVMSG carol-AIM :a b", "PRIVMSG dave-AIM two  words",
       "PRIVMSG #CONTACT_LIST ADDBUDDY erin", "AWAY gone fishing"});
  // The messages reach the TOC server on another connection than the client's, so their arrival is
  // waited for by count.
  ASSERT_TRUE(Toc->WaitFor([this] { return Toc->CommandsStartingWith("toc_send_im").size() == 3; }, 10000));
  // Picking the commands by their start checks the order of the messages among themselves, but not
  // how they mix with the buddy and away commands.
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"),
            (std::vector<std::string>{"toc_send_im bob \"hi\"", "toc_send_im carol \"a b\"",
                                      "toc_send_im dave \"two  words\""}));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_add_buddy"), std::vector<std::string>{"toc_add_buddy erin"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_set_away"), std::vector<std::string>{"toc_set_away \"gone fishing\""});
}

// What irssi and others ask of "#CONTACT_LIST" at its join, and of the user,
// answered as a server answers, each list closed by its end.
TEST_F(CommandsTest, TheContactListAnswersTheQueriesOfAChannel) {
  // The buddies stand for the three states the queries must tell apart. Bob is here (H in WHO, +
  // in USERHOST), carol is away (G and -), and dave is in the buddy table but not in the channel,
  // so that only WHOWAS knows him.
  ConnectClient();
  SignOn();
  BuddyOnline("bob");
  BuddyOnline("carol", " OU");  // away
  support::Bridge().AppendBuddy("dave", "0", "0", "0", " O");  // offline
  ASSERT_TRUE(Client->Sync());
  Client->ClearLines();

  // This query stands outside the table because its second line ends in a number that the test
  // does not fix. rfind from position 0 matches at the start of the line only, so the text is
  // checked up to the number's first digit.
  Say({"MODE #CONTACT_LIST"});
  ASSERT_EQ(Client->Lines().size(), 2u);
  EXPECT_EQ(Client->Lines()[0], Numeric("324", "#CONTACT_LIST +nt"));
  EXPECT_EQ(Client->Lines()[1].rfind(Numeric("329", "#CONTACT_LIST 1"), 0), 0u) << Client->Lines()[1];

  // Replies repeat the channel as the client spelled it, so "#contact_list" comes back in small
  // letters. LIST counts 4: alice, PelmoTOC, bob and carol, but not dave. USERHOST is asked for
  // five nicks and answers four, leaving dave out without an error.
  const TLineCase cases[] = {
      {"MODE #contact_list b", {Numeric("368", "#contact_list :End of channel ban list")}},
      {"MODE #CONTACT_LIST +b", {Numeric("368", "#CONTACT_LIST :End of channel ban list")}},
      {"MODE #CONTACT_LIST e", {Numeric("349", "#CONTACT_LIST :End of channel exception list")}},
      {"MODE #CONTACT_LIST I", {Numeric("347", "#CONTACT_LIST :End of channel invite list")}},
      {"MODE #CONTACT_LIST +o bob-AIM", {Numeric("482", "#CONTACT_LIST :Channel modes cannot be changed")}},
      {"MODE #nowhere", {Numeric("403", "#nowhere :No such channel")}},
      {"MODE alice", {Numeric("221", "+i")}},
      {"MODE ALICE +i", {Numeric("221", "+i")}},
      {"MODE bob-AIM", {Numeric("502", ":Can't change mode for other users")}},
      {"WHO #CONTACT_LIST",
       {Numeric("352", "#CONTACT_LIST user localhost PelmoTOC alice H@ :0 alice"),
        Numeric("352", "#CONTACT_LIST PelmoTOC localhost PelmoTOC PelmoTOC H@ :0 TOC gateway to AIM"),
        Numeric("352", "#CONTACT_LIST bob aim.toc.gateway PelmoTOC bob-AIM H :0 AIM Buddy"),
        Numeric("352", "#CONTACT_LIST carol aim.toc.gateway PelmoTOC carol-AIM G :0 AIM Buddy"),
        Numeric("315", "#CONTACT_LIST :End of /WHO list")}},
      {"WHO carol-AIM",
       {Numeric("352", "* carol aim.toc.gateway PelmoTOC carol-AIM G :0 AIM Buddy"),
        Numeric("315", "carol-AIM :End of /WHO list")}},
      {"WHO dave-AIM", {Numeric("315", "dave-AIM :End of /WHO list")}},
      {"WHO", {Numeric("315", "* :End of /WHO list")}},
      {"NAMES #CONTACT_LIST",
       {Numeric("353", "@ #CONTACT_LIST :@alice @PelmoTOC bob-AIM carol-AIM"),
        Numeric("366", "#CONTACT_LIST :End of /NAMES list")}},
      {"NAMES",
       {Numeric("353", "@ #CONTACT_LIST :@alice @PelmoTOC bob-AIM carol-AIM"), Numeric("366", "* :End of /NAMES list")}},
      {"NAMES #nowhere", {Numeric("366", "#nowhere :End of /NAMES list")}},
      {"TOPIC #CONTACT_LIST", {Numeric("332", "#CONTACT_LIST :Connected to AIM as alice")}},
      {"TOPIC #CONTACT_LIST :mine", {Numeric("482", "#CONTACT_LIST :The topic shows the gateway's status")}},
      {"USERHOST alice bob-AIM carol-AIM dave-AIM PelmoTOC",
       {Numeric("302", ":alice=+user@localhost bob-AIM=+bob@aim.toc.gateway carol-AIM=-carol@aim.toc.gateway "
                       "PelmoTOC=+PelmoTOC@localhost")}},
      {"WHOWAS dave-AIM",
       {Numeric("314", "dave-AIM dave aim.toc.gateway * :AIM Buddy"), Numeric("369", "dave-AIM :End of WHOWAS")}},
      {"WHOWAS zed-AIM",
       {Numeric("406", "zed-AIM :There was no such nickname"), Numeric("369", "zed-AIM :End of WHOWAS")}},
      {"LIST",
       {Numeric("321", "Channel :Users  Name"), Numeric("322", "#CONTACT_LIST 4 :Connected to AIM as alice"),
        Numeric("323", ":End of /LIST")}},
      {"LIST #nowhere", {Numeric("321", "Channel :Users  Name"), Numeric("323", ":End of /LIST")}},
      {"WHOIS alice",
       {Numeric("311", "alice user localhost * :alice"), Numeric("312", "alice PelmoTOC :TOC gateway to AIM"),
        Numeric("318", "alice :End")}},
      // A WHOIS of a nick that is not online ends as every WHOIS does.
      {"WHOIS dave-AIM,zed-AIM",
       {Numeric("401", "dave-AIM :No such nick/channel"), Numeric("318", "dave-AIM :End"),
        Numeric("401", "zed-AIM :No such nick/channel"), Numeric("318", "zed-AIM :End")}},
  };
  for (const TLineCase& row : cases) {
    Client->ClearLines();
    Say({row.Line});
    EXPECT_EQ(Client->Lines(), row.Reply) << row.Line;
  }

  // One WHOIS answers eight nicks; the ninth is refused.
  Client->ClearLines();
  Say({"WHOIS n1,n2,n3,n4,n5,n6,n7,n8,n9,n10"});
  // Each of the eight unknown nicks takes two lines, a 401 and a 318, which makes 16; the 407 is
  // the 17th. So index 15 is the end of n8, index 16 refuses n9, and n10 is not mentioned at all.
  ASSERT_EQ(Client->Lines().size(), 17u);
  EXPECT_EQ(Client->Lines()[15], Numeric("318", "n8 :End"));
  EXPECT_EQ(Client->Lines()[16], Numeric("407", "n9 :Too many targets"));
}

TEST_F(CommandsTest, AWhoisThatWaitsForAProfileEndsUnderTheNickAsAskedAndOnlyForItsClient) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob");
  Client->ClearLines();
  Say({"WHOIS BOB-aim"});
  ASSERT_TRUE(Client->WaitForLine(Numeric("318", "BOB-aim :End")));
  // The user field is cut from the nick as asked as well: "BOB-aim" without its suffix gives
  // "BOB", not the "bob" of the buddy table.
  EXPECT_EQ(Client->Lines().front(), Numeric("311", "BOB-aim BOB aim.toc.gateway * :AIM Buddy"));
  EXPECT_EQ(Client->CountContaining(" 320 alice BOB-aim :"), 1u);

  // The client leaves while the profile is on its way: the next one is told nothing of it.
  Toc->SetHttpSilent(true);
  Say({"WHOIS bob-AIM"});
  // The first request was the fetch for BOB-aim, so the second shows that this WHOIS is now
  // waiting for its profile. Closing the client any sooner could miss the case under test.
  ASSERT_TRUE(Toc->WaitFor([this] { return Toc->HttpRequests().size() == 2; }));
  Client->Close();
  // The gateway must have noticed the close before the next client connects, since a client that
  // comes while another holds the place is closed.
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  Client = std::make_unique<support::TIrcTestClient>();
  ConnectClient();
  // The fetch gives up after 15 s.
  EXPECT_FALSE(Client->WaitForLineContaining(" 318 ", 20000));
  EXPECT_EQ(Client->CountContaining(" 320 "), 0u);
}

// The client has no nick here, so the reply has "*" in its place. The line is written out because
// Numeric would put in Nick.
TEST_F(CommandsTest, ATopicNotYetSetIsAnsweredAsNone) {
  ConnectClient("");
  Say({"TOPIC #CONTACT_LIST"});
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{":PelmoTOC 331 * #CONTACT_LIST :No topic is set"});
}

}  // namespace
}  // namespace irctest
