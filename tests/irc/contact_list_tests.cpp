// The contact-list channel: its join, PART, the gateway commands, and the
// buddies' presence and away state as the channel is told of them.

#include <iterator>
#include <string>
#include <vector>

#include "gateway/settings_page.h"
#include "platform/message_loop.h"
#include "platform/timer.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"
#include "toc/commands.h"

namespace irctest {
namespace {

using ContactListTest = GatewayTest;

// Whole lines, for CountLines and IndexOf. The gateway confirms a PART in its own spelling of the
// channel and without the client's text: "PART #contact_list :bye" is answered with exactly
// UserPart.
const std::string UserJoin = ":alice!user@localhost JOIN #CONTACT_LIST";
const std::string UserPart = ":alice!user@localhost PART #CONTACT_LIST";

TEST_F(ContactListTest, PartOfTheChannelIsConfirmedAndAQuarterSecondLaterJoinedAgain) {
  ConnectClient();
  // Another channel is a chat room's, which the client is not in; PARTY is no PART.
  Say({"PART #other", "PARTY"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{":PelmoTOC 442 alice #other :You're not on that channel",
                                                        ":PelmoTOC 421 alice PARTY :Unknown command"}));
  Client->ClearLines();

  Say({"PART #contact_list :bye"});
  const std::int32_t part = Client->IndexOf(UserPart);
  const std::int32_t join = Client->IndexOf(UserJoin);
  // Both places are asserted rather than expected because the tick comparison below reads entries
  // 0 and 1. They also show that nothing comes between the PART and the JOIN.
  ASSERT_EQ(part, 0);
  ASSERT_EQ(join, 1);
  const auto& ticks = Client->LineTicks();
  // Only a lower bound is checked, as a busy machine may bring the client back later than the
  // quarter second.
  EXPECT_GT(ticks[1] - ticks[0], 250u);
  EXPECT_TRUE(Client->HasLine(Notice("Type \"HELP\" for a listing of commands.")));
}

// A client that sends PART after PART (a key held down, a script) parts once
// and is brought back once; no handler runs inside another however many
// arrive, and what follows them waits for the rejoin.
TEST_F(ContactListTest, PartsSentBeforeTheRejoinShareItAndNoHandlerRunsInsideAnother) {
  ConnectClient();
  // Clears the maximum reached while connecting, so that the depth read below comes from the PARTs
  // alone.
  platform::ResetDeepestHandlerNesting();
  Say(std::vector<std::string>(5000, "PART #CONTACT_LIST"));
  // Exactly 1 means that handlers did run, and that none was entered while another was still at
  // work.
  EXPECT_EQ(platform::DeepestHandlerNesting(), 1);
  EXPECT_EQ(Client->CountLines(UserPart), 1u);
  EXPECT_EQ(Client->CountLines(UserJoin), 1u);
  // With no buddy online the hint about HELP ends the join, so its being last shows that no
  // further PART or JOIN came after it.
  EXPECT_EQ(Client->Lines().back(), Notice("Type \"HELP\" for a listing of commands."));

  // PARTs typed one by one while the rejoin waits share it as well.
  Client->ClearLines();
  int typed = 0;
  // The timer's handler holds references to typed and to the timer itself. Declared after typed,
  // the timer is destroyed first and cannot fire into a counter that is gone.
  platform::TTimer typist(nullptr);
  typist.SetInterval(20);
  typist.OnTimer = [&] {
    Client->SendRaw("PART #CONTACT_LIST\r\n");
    // Ten PARTs 20 ms apart take about 200 ms and so fit into the quarter second before the
    // rejoin. Without the stop, later ones would come after the rejoin and start a second round.
    if (++typed == 10) typist.SetEnabled(false);
  };
  // Sent raw because Say, as used above, comes back only after the rejoin, and the typist has to
  // work before it.
  Client->SendRaw("PART #CONTACT_LIST\r\n");
  ASSERT_TRUE(Gateway->RunUntil([&] { return typed == 10; }));
  // What follows a PART waits for the rejoin, so once the sync is answered the JOIN has arrived
  // too. Eleven PARTs were sent by then, and one PART and one JOIN must have come back.
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->CountLines(UserPart), 1u);
  EXPECT_EQ(Client->CountLines(UserJoin), 1u);
  EXPECT_EQ(platform::DeepestHandlerNesting(), 1);

  // A PART after the rejoin is a PART of its own.
  Client->ClearLines();
  Say({"PART #CONTACT_LIST", "PART #contact_list :again"});
  EXPECT_EQ(Client->CountLines(UserPart), 1u);
  EXPECT_EQ(Client->CountLines(UserJoin), 1u);
  Client->ClearLines();
  // The last round shared its rejoin between two PARTs. This one shows that the sharing ends with
  // each rejoin and that a single PART again gets its own pair.
  Say({"PART #CONTACT_LIST"});
  EXPECT_EQ(Client->CountLines(UserPart), 1u);
  EXPECT_EQ(Client->CountLines(UserJoin), 1u);
}

TEST_F(ContactListTest, EachJoinShowsTheOnlineBuddiesAndTheAwayOnes) {
  ConnectClient();
  // The buddies go straight into the table, with no sign-on and no update from a TOC server. Bob
  // and carol have a sign-on time, while dave's is "0", which keeps him out of the channel.
  support::Bridge().AppendBuddy("bob", "0", "1700000000", "0", " O");
  support::Bridge().AppendBuddy("carol", "0", "1700000000", "0", " OU");
  support::Bridge().AppendBuddy("dave", "0", "0", "0", "");
  ASSERT_TRUE(Client->Sync());
  Client->ClearLines();
  Say({"PART #CONTACT_LIST"});
  const std::vector<std::string>& lines = Client->Lines();
  // Guards the step back of three lines from the end below, which would otherwise reach before the
  // first line.
  ASSERT_GE(lines.size(), 3u);
  // Only the end of the join is compared, since the lines for the user, the topic and the hint
  // come before it. Buddies follow in table order, with carol's away line directly after her JOIN.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{BuddyJoin("bob"), BuddyJoin("carol"), BuddyAction("carol", "is away.")}));
  EXPECT_EQ(Client->CountContaining("dave"), 0u);
}

TEST_F(ContactListTest, HelpShowsTheCommands) {
  ConnectClient();
  // The command word counts whole: HELPME is no HELP.
  Say({"PRIVMSG #CONTACT_LIST :helpme", "PRIVMSG #CONTACT_LIST :Help me"});
  // Two lines were sent, but the list must be there just once and with nothing else, which shows
  // that "helpme" was passed over in silence.
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 Notice("To hold a conversation double click on the name and open a query window."),
                                 Notice("Other commands:"),
                                 Notice("    ADDBUDDY <buddy1> ... <buddyN> - add a buddy"),
                                 Notice("    REMOVEBUDDY <buddy1> ... <buddyN> - remove a buddy"),
                                 Notice("    PERMIT <buddy1> ... <buddyN> - add buddy to permit mode"),
                                 Notice("    DENY <buddy1> ... <buddyN> - add buddy to deny mode"),
                                 Notice("    WARN <buddy> [anon] - warn a user (anon: without your name)"),
                                 Notice("    SAVE - store the buddy list, permit and deny lists on the server"),
                                 Notice("    DISCONNECT - Disconnect from AIM"),
                                 Notice("    /JOIN #room_name - join an AIM chat room (_ for a blank), /PART it "
                                        "to leave"),
                             }));
}

// One line to the channel, all that the client must be told, and the one command that the TOC
// server must get.
struct TCommandCase {
  std::string Line;
  std::vector<std::string> Lines;
  std::string TocCommand;  // empty: none
};

TEST_F(ContactListTest, BuddyListCommandsTellTheUserAndTheTocServer) {
  ConnectClient();
  SignOn();
  // Without names ADDBUDDY is echoed but sends nothing, while PERMIT still sends its bare command.
  // The row with a NUL needs its length, as a string built from the literal alone would end at the
  // NUL; the 41 counts every byte and must change with the text.
  const TCommandCase cases[] = {
      {"PRIVMSG #CONTACT_LIST :ADDBUDDY bob carol", {Notice("Temporarily adding buddy: bob carol")},
       "toc_add_buddy bob carol"},
      {"PRIVMSG #CONTACT_LIST :addbuddy bob", {Notice("Temporarily adding buddy: bob")}, "toc_add_buddy bob"},
      // The word counts whole; the one blank after it is dropped, further blanks stay.
      {"PRIVMSG #CONTACT_LIST :ADDBUDDYXbob", {}, ""},
      {"PRIVMSG #CONTACT_LIST ADDBUDDY", {Notice("Temporarily adding buddy: ")}, ""},
      {"PRIVMSG #contact_list ADDBUDDY  bob", {Notice("Temporarily adding buddy: bob")}, "toc_add_buddy bob"},
      {"PRIVMSG #CONTACT_LIST :ADDBUDDY", {Notice("Temporarily adding buddy: ")}, ""},
      // Names go out normalized and without a NUL, and the echo says what went out.
      {std::string("PRIVMSG #CONTACT_LIST :ADDBUDDY Bob ev\0il", 41), {Notice("Temporarily adding buddy: bob evil")},
       "toc_add_buddy bob evil"},
      // A name too long for any command is not sent, so the echo does not name it.
      {"PRIVMSG #CONTACT_LIST :ADDBUDDY " + std::string(2100, 'x') + " bob", {Notice("Temporarily adding buddy: bob")},
       "toc_add_buddy bob"},
      // Buddies not in the channel are not parted.
      {"PRIVMSG #CONTACT_LIST :REMOVEBUDDY bob  carol", {Notice("Temporarily removing buddy: \"bob carol\"")},
       "toc_remove_buddy bob carol"},
      {"PRIVMSG #CONTACT_LIST :PERMIT bob", {Notice("Permitting buddy: bob")}, "toc_add_permit bob"},
      {"PRIVMSG #CONTACT_LIST :PERMIT", {Notice("Permitting buddy: ")}, "toc_add_permit"},
      {"PRIVMSG #CONTACT_LIST :DENY bob carol", {Notice("Denying buddy: bob carol")}, "toc_add_deny bob carol"},
  };
  for (const TCommandCase& row : cases) {
    Client->ClearLines();
    // Each row starts with an empty record, so the wait for one command below cannot be met by the
    // command of the row before.
    Toc->ClearRecords();
    Say({row.Line});
    EXPECT_EQ(Client->Lines(), row.Lines) << row.Line;
    if (row.TocCommand.empty()) {
      // That nothing was sent cannot be waited for. The sync lets the gateway get through the line
      // first, so that the empty record means something.
      ASSERT_TRUE(Client->Sync());
      EXPECT_TRUE(Toc->Commands().empty()) << row.Line;
      continue;
    }
    ASSERT_TRUE(Toc->WaitForCommandCount(1)) << row.Line;
    EXPECT_EQ(Toc->Commands(), std::vector<std::string>{row.TocCommand}) << row.Line;
  }
  // None of them changes the buddy table.
  EXPECT_EQ(support::Buddies().BuddyLast, -1);
}

TEST_F(ContactListTest, ConnectShowsTheTopicLineStoresTheNameAndSignsOnWithTheRoastedPassword) {
  ConnectClient();
  // Taken before the CONNECT, to be compared with the caption afterwards.
  const std::string label = support::Shell().StatusLabel->Caption();
  Client->SendLine("PRIVMSG #CONTACT_LIST :CONNECT Alice pass word");
  ASSERT_TRUE(Toc->WaitForCommand("toc_signon"));
  // The first word after CONNECT is the name, sent normalized as "alice"; all the rest, blank
  // included, is the password. In the last part the C++ "\\$" stands for one backslash and a
  // dollar sign on the wire.
  EXPECT_EQ(Toc->CommandsStartingWith("toc_signon")[0],
            "toc_signon login.oscar.aol.com " + std::to_string(Toc->Port()) + " alice " +
                toc::RoastPassword("pass word") + " english \"TAC:\\$Revision: 0.17 \\$\"");
  EXPECT_EQ(support::Toc().ConnectedName(), "alice");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines().front(),
            Topic("Connecting to 127.0.0.1 on port " + std::to_string(Toc->Port()) + "..."));
  // The topic line alone: the status label is left as it is.
  EXPECT_EQ(support::Shell().StatusLabel->Caption(), label);
  // Searches the raw bytes rather than the lines, so the password would be found wherever it was
  // echoed.
  EXPECT_EQ(Client->Received().find("pass word"), std::string::npos);
}

TEST_F(ContactListTest, ConnectWithOneWordTakesItAsThePasswordOfAnEmptyName) {
  ConnectClient();
  Client->SendLine("PRIVMSG #CONTACT_LIST :CONNECT lonely");
  ASSERT_TRUE(Toc->WaitForCommand("toc_signon"));
  // The two blanks after the port are meant: the empty name stands between them, so the password
  // keeps its place in the command.
  EXPECT_EQ(Toc->CommandsStartingWith("toc_signon")[0],
            "toc_signon login.oscar.aol.com " + std::to_string(Toc->Port()) + "  " + toc::RoastPassword("lonely") +
                " english \"TAC:\\$Revision: 0.17 \\$\"");
  EXPECT_EQ(support::Toc().ConnectedName(), "");
}

TEST_F(ContactListTest, ConnectSignsOnWithoutTheControlBytesOfTheName) {
  ConnectClient();
  // The 43 counts every byte, the NUL and the \x01 among them, and must change with the text. The
  // literal is split after \x01 because the "ce" that follows would otherwise be read as more hex
  // digits.
  Client->SendLine(std::string("PRIVMSG #CONTACT_LIST :CONNECT Al\0i\x01" "ce pass", 43));
  ASSERT_TRUE(Toc->WaitForCommand("toc_signon"));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_signon")[0],
            "toc_signon login.oscar.aol.com " + std::to_string(Toc->Port()) + " alice " + toc::RoastPassword("pass") +
                " english \"TAC:\\$Revision: 0.17 \\$\"");
  EXPECT_EQ(support::Toc().ConnectedName(), "alice");
}

TEST_F(ContactListTest, ConnectWhileSignedOnKeepsTheConnectionAndStoresTheNextSignOn) {
  ConnectClient();
  SignOn();
  Say({"PRIVMSG #CONTACT_LIST :CONNECT Bob other"});
  // No topic line and no second accepted connection: the CONNECT starts no new attempt while
  // signed on, and the user stays signed on as before.
  EXPECT_EQ(Client->CountContaining(" TOPIC "), 0u);
  EXPECT_EQ(Toc->Accepted(), 1);
  EXPECT_TRUE(Toc->ClientConnected());
  EXPECT_TRUE(support::Toc().IsSignedOn());
  // What is stored shows when the server asks for a sign-on again.
  Toc->SendSignonFrame();
  ASSERT_TRUE(Toc->WaitForCommand("toc_signon"));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_signon"),
            std::vector<std::string>{"toc_signon login.oscar.aol.com " + std::to_string(Toc->Port()) + " bob " +
                                     toc::RoastPassword("other") + " english \"TAC:\\$Revision: 0.17 \\$\""});
}

TEST_F(ContactListTest, DisconnectPartsEveryOnlineBuddy) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob");
  BuddyOnline("carol", " OU");
  // Adds two buddies that are in the list but not online. Bob and carol have index 0 and 1, so
  // dave and erin make BuddyLast 3.
  Toc->SendConfig("m 1\ng Buddies\nb dave\nb erin\n");
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Buddies().BuddyLast == 3; }));
  ASSERT_TRUE(Client->Sync());
  Client->ClearLines();

  Say({"PRIVMSG #CONTACT_LIST :DISCONNECT"});
  ASSERT_GE(Client->Lines().size(), 3u);
  // The parts come in the order of the table and before the topic. The count below then shows that
  // dave and erin, who never joined, get no PART.
  EXPECT_EQ(std::vector<std::string>(Client->Lines().begin(), Client->Lines().begin() + 3),
            (std::vector<std::string>{BuddyPart("bob"), BuddyPart("carol"), Topic("Not connected to AIM")}));
  EXPECT_EQ(Client->CountContaining(" PART "), 2u);
  EXPECT_EQ(support::Buddies().BuddyLast, -1);
  EXPECT_FALSE(support::Toc().IsSignedOn());
  ASSERT_TRUE(Toc->WaitForDisconnect());

  // The channel now holds the user and the gateway only.
  Client->ClearLines();
  Say({"PART #CONTACT_LIST"});
  // The nick of every buddy in the channel ends in "-AIM", so one search covers them all, while
  // the topic's "to AIM" does not match.
  EXPECT_EQ(Client->CountContaining("-AIM"), 0u);
}

// A user class as the server reports it, and whether it must count as away.
struct TClassCase {
  const char* UserClass;
  bool Away;
};

// A class means away when it has three characters and the last is no blank.
const TClassCase ClassCases[] = {
    {" O", false}, {" OU", true}, {" O ", false}, {"   ", false}, {"abc", true}, {"ab", false}, {"", false},
};

TEST_F(ContactListTest, ABuddyFirstReportedAwayIsToldSoBeforeItsJoin) {
  ConnectClient();
  SignOn();
  for (const TClassCase& row : ClassCases) {
    Client->ClearLines();
    // The table starts empty with BuddyLast at -1, so the names run from b0 and match the index of
    // their row. The second loop relies on that to find the row of a buddy.
    const std::string name = "b" + std::to_string(support::Buddies().BuddyLast + 1);
    BuddyOnline(name, row.UserClass);
    ASSERT_TRUE(Client->Sync());
    std::vector<std::string> expected;
    if (row.Away) expected.push_back(BuddyAction(name, "is away."));
    expected.push_back(BuddyJoin(name));
    EXPECT_EQ(Client->Lines(), expected) << "class \"" << row.UserClass << "\"";
  }

  // Every join tells the away ones again, after their JOIN.
  Client->ClearLines();
  Say({"PART #CONTACT_LIST"});
  for (std::size_t i = 0; i < std::size(ClassCases); ++i) {
    const std::string name = "b" + std::to_string(i);
    const std::int32_t join = Client->IndexOf(BuddyJoin(name));
    // IndexOf is signed and negative for a line that is not there. This has to stop the test
    // before the value is cast to an unsigned index.
    ASSERT_GE(join, 0) << name;
    // A buddy is told away only if the line right after its JOIN says so. The bound is checked
    // first because the JOIN of b6, which is not away, can be the last line of all.
    const bool toldAway = static_cast<std::size_t>(join) + 1 < Client->Lines().size() &&
                          Client->Lines()[static_cast<std::size_t>(join) + 1] == BuddyAction(name, "is away.");
    EXPECT_EQ(toldAway, ClassCases[i].Away) << "class \"" << ClassCases[i].UserClass << "\"";
  }
}

TEST_F(ContactListTest, AwayAndBackAreEachToldOncePerChange) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob", " O");
  struct TStep {
    const char* UserClass;
    const char* Told;  // nullptr: nothing
  };
  // The steps build on each other, as each is judged against the state the one before left. After
  // " OU" the class "abc" still means away and is not told, and " O " then brings "is back.". Four
  // of the eight steps are told.
  const TStep steps[] = {
      {" OU", "is away."}, {" OU", nullptr}, {"abc", nullptr},  {" O ", "is back."},
      {"   ", nullptr},    {"ab", nullptr},  {" OU", "is away."}, {"", "is back."},
  };
  std::int32_t time = 1700000000;
  for (const TStep& step : steps) {
    Client->ClearLines();
    // A new sign-on time each step tells when the update has been handled.
    const std::string signon = std::to_string(++time);
    Toc->SendUpdateBuddy("bob", true, signon, step.UserClass);
    // A step that tells nothing leaves no line to wait for, so the table is watched instead. Bob
    // is the only buddy and has index 0; the first step sets 1700000001.
    ASSERT_TRUE(Gateway->RunUntil([&] { return support::Buddies().BuddyTable[0].SignonTime == signon; }));
    ASSERT_TRUE(Client->Sync());
    std::vector<std::string> expected;
    if (step.Told != nullptr) expected.push_back(BuddyAction("bob", step.Told));
    EXPECT_EQ(Client->Lines(), expected) << "class \"" << step.UserClass << "\"";
  }
}

TEST_F(ContactListTest, WhoisTellsAwayFromTheUserClass) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob", " O ");
  BuddyOnline("carol", " OU");
  Client->ClearLines();
  // WHOIS also takes a buddy's bare name without the suffix and answers under it. Class " O " ends
  // in a blank and means here, while " OU" means away.
  Say({"WHOIS bob", "WHOIS carol"});
  EXPECT_EQ(Client->CountLines(":PelmoTOC 312 alice bob PelmoTOC :Connected via: INTERNET, and is currently here"),
            1u);
  EXPECT_EQ(
      Client->CountLines(":PelmoTOC 312 alice carol PelmoTOC :Connected via: INTERNET, and is currently away"), 1u);
}

TEST_F(ContactListTest, TheTopicNamesTheSignOnNameUntilTheServerSendsANick) {
  ConnectClient();
  SignOn("Alice");
  // The topic is sent with each join, so a PART is the way to have it shown again. It holds the
  // name as normalized for the sign-on, "alice" and not "Alice".
  Say({"PART #CONTACT_LIST"});
  EXPECT_TRUE(Client->HasLine(Topic("Connected to AIM as alice")));

  Toc->SendNick("Alice A");
  // The new name has to be stored before the next PART, or the rejoin could still show the old
  // one. The server's spelling is kept as it is, capitals and blank included.
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Toc().ConnectedName() == "Alice A"; }));
  Client->ClearLines();
  Say({"PART #CONTACT_LIST"});
  EXPECT_TRUE(Client->HasLine(Topic("Connected to AIM as Alice A")));
}

}  // namespace
}  // namespace irctest
