// Against a server that behaves as a maintained TOC server does: it closes
// the session on a command over 2048 bytes, drops IMs past its rate limit
// with ERROR:903, answers a re-added online buddy, keeps the permit and deny
// lists, and warns. The scripted server has been taught each of these.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "state/gateway_state.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/irc_test_client.h"
#include "tests/toc/toc_lines.h"
#include "tests/toc/toc_session.h"
#include "toc/flap.h"

namespace toctest {
namespace {

// Waits on virtual time: a long burst at the server's rate takes minutes of it.
constexpr std::uint32_t LongWait = 600000;

// Cuts text at each mark and keeps empty parts: "a<BR><BR>b" gives "a", "" and "b", and an empty
// text gives one empty part. The mark must not be empty, or start would stop advancing and the
// loop would not end.
std::vector<std::string> SplitOn(const std::string& text, const std::string& mark) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + mark.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

TEST(RealServer, ClosesTheSessionOnACommandOverItsLimitWhichTheGatewayNeverSends) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  // The server's rule, shown with a frame written past the gateway's own check.
  std::int32_t sequence = server.Frames().back().Sequence;
  // 2048 characters and the closing NUL make 2049 bytes, one more than the server takes. The frame
  // carries on from the last recorded sequence number.
  support::Toc().SendToToc(toc::BuildFlapFrame(toc::FlapData, std::string(2048, 'x') + '\0', sequence));
  ASSERT_TRUE(server.WaitForDisconnect());
  EXPECT_TRUE(session.Client().WaitForLineContaining("Disconnected: "));

  // A 4000-character line arrives as several IMs, in order, and the session stays.
  server.ClearRecords();
  // The records were cleared just before, so the oversized frame of the first session is not among
  // the frames measured below.
  ASSERT_TRUE(session.SignOn());
  std::string text;
  // Numbered words make a lost, doubled or swapped piece show up when the joined text is compared.
  for (int i = 0; text.size() < 4000; ++i) text += (i == 0 ? "" : " ") + std::string("w(") + std::to_string(i) + ")";
  session.Client().SendLine("PRIVMSG bob-AIM :" + text);
  ASSERT_TRUE(server.WaitFor([&] { return DeliveredTo(server, "bob").size() >= 3; }, LongWait));
  ASSERT_TRUE(session.Sync());
  std::string joined;
  // Pieces are joined with one blank because a cut is expected to fall on a blank and use it up. A
  // cut inside a word would leave an extra blank here and fail the comparison.
  for (const std::string& piece : DeliveredTo(server, "bob")) joined += (joined.empty() ? "" : " ") + piece;
  EXPECT_EQ(joined, text);
  for (const support::TRecordedFrame& frame : server.Frames()) {
    EXPECT_LE(frame.Data.size(), 2048u);
  }
  EXPECT_TRUE(server.ClientConnected());
  EXPECT_EQ(server.RateLimitErrors(), 0);
}

TEST(RealServer, APastedBurstArrivesAsAFewImsWhileEverythingElseIsAnsweredAtOnce) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  std::vector<std::string> lines;
  std::string paste;
  for (int i = 1; i <= 40; ++i) {
    // The expected text is kept unescaped, so the braces also check that escaping survives when
    // lines are merged.
    lines.push_back("line " + std::to_string(i) + " of the paste, long enough to look like real text {x}");
    paste += "PRIVMSG bob-AIM :" + lines.back() + "\r\n";
    // Typed during the paste: none of these waits behind it.
    if (i == 20) paste += "AWAY :brb\r\nPRIVMSG carol-AIM :unrelated\r\nPING during\r\n";
  }
  client.ClearLines();
  const std::uint32_t start = platform::GetTickCount();
  client.SendRaw(paste);
  ASSERT_TRUE(client.WaitForLine(":PelmoTOC PONG PelmoTOC :during"));
  ASSERT_TRUE(client.HasLine(":PelmoTOC 306 alice :You have been marked as being away"));
  EXPECT_LT(client.LineTicks().back() - start, 1000u);
  // By the time PING is answered just the first pasted line has gone out; the other 39 and the
  // message to carol are still waiting.
  EXPECT_EQ(server.DeliveredIms().size(), 1u);

  ASSERT_TRUE(server.WaitFor([&] { return !DeliveredTo(server, "carol").empty(); }, LongWait));
  // Lines are counted, not IMs, since how many lines share one IM depends on what is waiting when
  // it is sent.
  ASSERT_TRUE(server.WaitFor([&] {
    std::size_t count = 0;
    for (const std::string& im : DeliveredTo(server, "bob")) count += SplitOn(im, "<BR>").size();
    return count >= 40;
  }, LongWait));
  std::vector<std::string> received;
  for (const std::string& im : DeliveredTo(server, "bob")) {
    for (const std::string& line : SplitOn(im, "<BR>")) received.push_back(line);
  }
  EXPECT_EQ(received, lines);
  // The first line goes alone. The other 39, about 60 bytes each and joined by <BR>, come to some
  // 2500 bytes, which needs at least two more IMs under the 2048-byte limit. Four leaves one to
  // spare.
  EXPECT_LE(DeliveredTo(server, "bob").size(), 4u);
  EXPECT_EQ(DeliveredTo(server, "carol"), std::vector<std::string>{"unrelated"});
  EXPECT_EQ(server.RateLimitErrors(), 0);
}

TEST(RealServer, MessagesToManyBuddiesKeepTheRateLimitThatABurstWithoutTheQueueBreaks) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  std::string burst;
  // Thirty different names keep the queue from merging anything, so thirty separate IMs have to
  // pass the rate limit.
  for (int i = 0; i < 30; ++i) burst += "PRIVMSG b" + std::to_string(i) + "-AIM :hi\r\n";
  session.Client().SendRaw(burst);
  ASSERT_TRUE(server.WaitFor([&] { return server.DeliveredIms().size() >= 30; }, LongWait));
  EXPECT_EQ(server.RateLimitErrors(), 0);
  // 4000 is the level under which the server starts to drop, so the queue must have kept its
  // distance from it even at the end of the burst.
  EXPECT_GE(server.RateLevel(), 4000);
  EXPECT_TRUE(server.ClientConnected());

  // The same burst written straight to the server, as the gateway's waits
  // once let it through: the server drops from the level under 4000 on and
  // stays limited; the gateway tells the user.
  session.Client().ClearLines();
  const std::size_t delivered = server.DeliveredIms().size();
  // Four at once from the level the queue left: the second already goes under 4000.
  for (int i = 0; i < 4; ++i) support::Toc().SendTocCommand("toc_send_im b" + std::to_string(i) + " \"hi\"");
  ASSERT_TRUE(server.WaitFor([&] { return server.RateLimitErrors() > 0; }));
  ASSERT_TRUE(session.Sync());
  EXPECT_TRUE(server.RateLimited());
  // At most the first of the four may still be delivered. Comparing with the count taken
  // beforehand keeps the thirty queued IMs out of it.
  EXPECT_LE(server.DeliveredIms().size(), delivered + 1);
  EXPECT_TRUE(server.ClientConnected());
  EXPECT_GE(session.Client().CountContaining("The server dropped a message: you are exceeding its rate limit."), 1u);
}

TEST(RealServer, ADroppedMessageIsNamedAndTheNextOneWaitsForTheServerToRecover) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  session.Client().SendLine("PRIVMSG bob-AIM :where are you");
  // The IM has to be on the wire before the error is sent, because the notice names the last
  // message sent.
  ASSERT_TRUE(server.WaitForCommand("toc_send_im bob"));
  server.SendError("903");
  ASSERT_TRUE(session.Client().WaitForLine(
      Notice("The server dropped a message: you are exceeding its rate limit. The last one sent was to bob: "
             "\"where are you\"")));
  const std::uint32_t dropped = platform::GetTickCount();
  session.Client().SendLine("PRIVMSG bob-AIM :again");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im bob \"again\"", LongWait));
  // The clock was read after the notice had arrived, so the pause measured here is slightly
  // shorter than the real one and must still exceed 30 seconds.
  EXPECT_GT(platform::GetTickCount() - dropped, 30000u);
}

TEST(RealServer, TheQueueIsBoundedAndWhatWaitsAtASignOffIsToldOnce) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& client = session.Client();
  std::string burst;
  for (int i = 0; i < 300; ++i) burst += "PRIVMSG b" + std::to_string(i) + "-AIM :hi\r\n";
  client.SendRaw(burst);
  // The first goes at once and 256 wait: the rest are refused, each with a notice.
  ASSERT_TRUE(client.WaitForLine(Notice("Message to b299 not sent: too many messages are waiting for the server.")));
  // 300 - 1 - 256 = 43 refusals, b257 to b299. The two checks below pin the edge: b256 takes the
  // last place and b257 is the first turned away.
  EXPECT_EQ(client.CountContaining("not sent: too many messages are waiting"), 300u - 1u - 256u);
  EXPECT_TRUE(client.HasLine(Notice("Message to b257 not sent: too many messages are waiting for the server.")));
  EXPECT_FALSE(client.HasLine(Notice("Message to b256 not sent: too many messages are waiting for the server.")));

  session.Type("DISCONNECT");
  ASSERT_TRUE(client.WaitForLineContaining("not sent: the connection to AIM has closed."));
  // The round trip gives a second notice time to arrive, so that the count of one below means
  // something.
  ASSERT_TRUE(client.Sync());
  EXPECT_EQ(client.CountContaining("not sent: the connection to AIM has closed."), 1u);
  // The list starts at b1 because b0 was sent at once and is not among the messages lost.
  EXPECT_EQ(client.CountContaining("Messages to b1, b2, b3, "), 1u);
  EXPECT_TRUE(support::Toc().WaitingIms() == 0);
}

TEST(RealServer, AnImToANameThatLeavesNoRoomForTextIsRefusedOnceNotCutIntoCrumbs) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& client = session.Client();
  // The name alone is longer than the 2048 bytes a command may have, so no split of the text could
  // make any piece fit.
  const std::string name(2100, 'x');
  const std::string text(300, 'a');
  client.SendLine("PRIVMSG " + name + "-AIM :" + text);
  client.SendLine("PRIVMSG bob-AIM :after");
  ASSERT_TRUE(session.Server().WaitForCommand("toc_send_im bob", LongWait));
  ASSERT_TRUE(client.Sync());
  // Command word and blank 12, name 2100, blank 1, text 300, quotes 2 and NUL 1 give 2416 bytes,
  // the size the user is told for the whole unsplit message.
  const std::size_t size = std::string("toc_send_im ").size() + name.size() + 1 + text.size() + 2 + 1;
  EXPECT_EQ(client.CountContaining("Message too long for TOC ("), 1u);
  EXPECT_TRUE(client.HasLine(Notice("Message too long for TOC (" + std::to_string(size) + " bytes), not sent.")));
  // The later message arrives alone: the refused one left nothing in the queue that would block it
  // or go out in part.
  EXPECT_EQ(DeliveredTo(session.Server(), "bob"), std::vector<std::string>{"after"});
}

TEST(RealServer, NamesGoOutNormalizedAndTextWithoutNul) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  session.Client().SendLine("AWAY :queued away");
  ASSERT_TRUE(server.WaitForCommand("toc_set_away"));
  server.SendImIn("Bob Smith", false, "are you there?");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im "));
  // "Bob Smith" is sent in lower case and without its blank, and the trailing "auto" marks the
  // reply as automatic.
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im ").back(), "toc_send_im bobsmith \"queued away\" \"auto\"");

  // The length is given because a string built from the bare literal would stop at the NUL: 19
  // characters up to the colon, then "he", NUL and "llo" make 25.
  session.Client().SendLine(std::string("PRIVMSG Carol-AIM :he\0llo", 25));
  ASSERT_TRUE(server.WaitForCommand("toc_send_im carol", LongWait));
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im carol"), std::vector<std::string>{"toc_send_im carol \"hello\""});
}

TEST(RealServer, ABuddyRemovedWhileOnlineJoinsAgainWhenAddedAgain) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  auto& client = session.Client();
  // Dave is online but not yet on the list, so his join can come only from adding him. It shows
  // the server's spelling, "Dave", not the typed "dave".
  server.SetBuddyOnline("Dave", "1700000000", " O");
  session.Type("ADDBUDDY dave");
  ASSERT_TRUE(client.WaitForLine(BuddyJoin("Dave")));

  session.Type("REMOVEBUDDY dave");
  ASSERT_TRUE(client.WaitForLine(BuddyPart("Dave")));
  EXPECT_EQ(support::Buddies().FindBuddy("Dave"), -1);
  // An update for a buddy no longer on the list makes him no member either way.
  session.Type("ADDBUDDY dave");
  // The first ADDBUDDY is already recorded, so the wait is for two such commands; waiting for one
  // would return at once.
  ASSERT_TRUE(server.WaitFor([&] { return server.CommandsStartingWith("toc_add_buddy dave").size() == 2; }));
  ASSERT_TRUE(session.Sync());
  // Two joins and one part: one join for each adding and one part for the removal. A buddy still
  // held as a member would not join a second time.
  EXPECT_EQ(client.CountLines(BuddyJoin("Dave")), 2u);
  EXPECT_EQ(client.CountLines(BuddyPart("Dave")), 1u);
  EXPECT_EQ(server.CommandsStartingWith("toc_remove_buddy"), std::vector<std::string>{"toc_remove_buddy dave"});
}

// One stored configuration and what should follow from it. In Config, the m line picks the mode (1
// permit all, 2 deny all, 3 permit some, 4 deny some), b lines are buddies, and p and d lines are
// the permit and deny lists.
struct TPrivacyCase {
  const char* Name;
  std::string Config;
  std::vector<std::string> Commands;  // the permit/deny commands, in order
  std::string Notice;                 // empty: none
  std::vector<std::string> Allowed;
  std::vector<std::string> Refused;
};

TEST(RealServer, TheStoredPermitAndDenySettingsAreAppliedBeforeInitDone) {
  // Just the list that the mode uses is sent: mode 4 ignores "p bob", mode 3 ignores "d eve", and
  // "Mal Lory" goes out as mallory. Deny all is a toc_add_permit without names, and permit all
  // needs no command, so it gives no notice either.
  const TPrivacyCase cases[] = {
      {"deny some", "m 4\ng Buddies\nb bob\nd eve\nd Mal Lory\np bob\n", {"toc_add_deny eve mallory"},
       "deny some: eve mallory", {"bob", "carol"}, {"eve", "mallory"}},
      {"permit some", "m 3\ng Buddies\nb bob\np bob\np Carol\nd eve\n", {"toc_add_permit bob carol"},
       "permit some: bob carol", {"bob", "carol"}, {"eve", "dave"}},
      {"deny all", "m 2\ng Buddies\nb bob\n", {"toc_add_permit"}, "deny all", {}, {"bob", "eve"}},
      {"permit all", "m 1\ng Buddies\nb bob\nd eve\n", {}, "", {"bob", "eve"}, {}},
  };
  for (const TPrivacyCase& c : cases) {
    // A new session for each case keeps the lists of one case from reaching the next.
    TTocSession session;
    ASSERT_TRUE(session.SignOn(c.Config)) << c.Name;
    auto& server = session.Server();
    ASSERT_TRUE(server.WaitForCommand("toc_init_done", 10000)) << c.Name;
    std::vector<std::string> privacy;
    std::size_t lastPrivacy = 0;
    std::size_t initDone = 0;
    for (std::size_t i = 0; i < server.Commands().size(); ++i) {
      const std::string& command = server.Commands()[i];
      // rfind with position 0 looks at the start of the string alone, so this is a prefix test.
      if (command.rfind("toc_add_permit", 0) == 0 || command.rfind("toc_add_deny", 0) == 0) {
        privacy.push_back(command);
        lastPrivacy = i;
      }
      if (command == "toc_init_done") initDone = i;
    }
    EXPECT_EQ(privacy, c.Commands) << c.Name;
    // Permit all sends no privacy command; lastPrivacy is then still its initial 0 and there is no
    // order to check.
    if (!privacy.empty()) {
      EXPECT_LT(lastPrivacy, initDone) << c.Name;
    }
    const std::string prefix = "Applied the server's stored privacy setting: ";
    EXPECT_EQ(session.Client().CountContaining(prefix), c.Notice.empty() ? 0u : 1u) << c.Name;
    if (!c.Notice.empty()) {
      EXPECT_TRUE(session.Client().HasLine(Notice(prefix + c.Notice))) << c.Name;
    }
    for (const std::string& name : c.Allowed) EXPECT_TRUE(server.Allows(name)) << c.Name << " " << name;
    for (const std::string& name : c.Refused) EXPECT_FALSE(server.Allows(name)) << c.Name << " " << name;
  }
}

// Where each command of the list stands among the server's commands; -1 when absent.
std::int64_t PositionOf(const support::TScriptedTocServer& server, const std::string& command) {
  const std::vector<std::string>& commands = server.Commands();
  // The whole command has to match and the first match counts, so clear the records first when an
  // earlier sign-on sent the same command.
  const auto at = std::find(commands.begin(), commands.end(), command);
  return at == commands.end() ? -1 : at - commands.begin();
}

constexpr char PauseNotice[] = "Got server PAUSE, storing TOC data and waiting for SIGN_ON...";

TEST(RealServer, AfterAPauseTheServerGetsTheBuddyListAsTheUserLeftIt) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn("m 1\ng Buddies\nb bob\nb Carol\nb eve\n"));
  auto& server = session.Server();
  auto& client = session.Client();
  session.Type("REMOVEBUDDY carol");
  session.Type("ADDBUDDY Dave BOB");
  // The names are sent as typed apart from case, with bob included although he is on the list
  // already.
  ASSERT_TRUE(server.WaitForCommand("toc_add_buddy dave bob"));
  server.SendPause();
  ASSERT_TRUE(client.WaitForLine(Notice(PauseNotice)));
  // Typed while paused: not sent, but the re-add holds them.
  session.Type("ADDBUDDY frank dave");
  session.Type("REMOVEBUDDY EVE");
  // This notice answers the second of the two lines typed during the pause, so once it is here
  // both have been dealt with.
  ASSERT_TRUE(client.WaitForLine(Notice("Temporarily removing buddy: \"eve\"")));

  // Drops the toc_init_done and buddy commands of the first sign-on, which would otherwise satisfy
  // the wait and the checks below.
  server.ClearRecords();
  server.SendSignOn();
  ASSERT_TRUE(server.WaitForCommand("toc_init_done", 10000));
  // bob, carol and eve lose carol, gain dave, then frank, and lose eve. Names added twice, bob and
  // dave, keep their first place and appear once.
  EXPECT_EQ(server.CommandsStartingWith("toc_add_buddy"), std::vector<std::string>{"toc_add_buddy bob dave frank"});
  EXPECT_TRUE(client.HasLine(Notice("Readding server buddies: bob dave frank ")));
  for (const char* name : {"bob", "dave", "frank"}) EXPECT_TRUE(server.HasBuddy(name)) << name;
  for (const char* name : {"carol", "eve"}) EXPECT_FALSE(server.HasBuddy(name)) << name;
}

// Each Typed list holds one "|", the entry that makes the test send the pause. Lines before it are
// typed while the session is open, lines after it while it is paused.
struct TPauseCase {
  const char* Name;
  std::string Config;
  std::vector<std::string> Typed;     // before the pause, then (after "|") during it
  std::vector<std::string> Readd;     // the permit/deny commands after the pause, in order
  std::string Notice;                 // empty: none
  std::vector<std::string> Allowed;
  std::vector<std::string> Refused;
};

TEST(RealServer, AfterAPauseTheServerGetsThePermitAndDenyStateAgainBeforeInitDone) {
  // Stored and typed names add up without repeats: eve, then mal, then trudy, with the second eve
  // dropped. A PERMIT over a stored deny list switches to permitting, so eve is refused just for
  // not being listed. DENY without names denies nobody, which is told as "permit all".
  const TPauseCase cases[] = {
      {"stored deny some and more denied", "m 4\ng Buddies\nb bob\nd eve\n", {"DENY mal", "|", "DENY Trudy eve"},
       {"toc_add_deny eve mal trudy"}, "deny some: eve mal trudy", {"bob"}, {"eve", "mal", "trudy"}},
      {"stored deny some, then permit", "m 4\ng Buddies\nb bob\nd eve\n", {"PERMIT bob", "|", "PERMIT carol"},
       {"toc_add_permit bob carol"}, "permit some: bob carol", {"bob", "carol"}, {"eve", "dave"}},
      {"stored deny all, then deny none", "m 2\ng Buddies\nb bob\n", {"|", "DENY"}, {"toc_add_deny"},
       "permit all", {"bob", "eve"}, {}},
      {"nothing stored or typed", "m 1\ng Buddies\nb bob\n", {"|"}, {}, "", {"bob", "eve"}, {}},
  };
  for (const TPauseCase& c : cases) {
    TTocSession session;
    ASSERT_TRUE(session.SignOn(c.Config)) << c.Name;
    auto& server = session.Server();
    auto& client = session.Client();
    for (const std::string& line : c.Typed) {
      if (line != "|") {
        session.Type(line);
        continue;
      }
      // Everything typed so far has to be handled before the pause, or a line meant for the open
      // session would be taken as typed during it.
      ASSERT_TRUE(session.Sync()) << c.Name;
      server.SendPause();
      ASSERT_TRUE(client.WaitForLine(Notice(PauseNotice))) << c.Name;
    }
    ASSERT_TRUE(client.Sync()) << c.Name;
    server.ClearRecords();
    server.SendSignOn();
    ASSERT_TRUE(server.WaitForCommand("toc_init_done", 10000)) << c.Name;

    std::vector<std::string> privacy;
    for (const std::string& command : server.Commands()) {
      if (command.rfind("toc_add_permit", 0) == 0 || command.rfind("toc_add_deny", 0) == 0) privacy.push_back(command);
    }
    EXPECT_EQ(privacy, c.Readd) << c.Name;
    // Besides the case with nothing to send, this guards front() and back(), which must not be
    // called on an empty vector.
    if (!privacy.empty()) {
      // After the buddy list, before toc_init_done.
      EXPECT_LT(PositionOf(server, "toc_add_buddy bob"), PositionOf(server, privacy.front())) << c.Name;
      EXPECT_LT(PositionOf(server, privacy.back()), PositionOf(server, "toc_init_done")) << c.Name;
    }
    const std::string prefix = "Readding privacy setting: ";
    EXPECT_EQ(client.CountContaining(prefix), c.Notice.empty() ? 0u : 1u) << c.Name;
    if (!c.Notice.empty()) {
      EXPECT_TRUE(client.HasLine(Notice(prefix + c.Notice))) << c.Name;
      EXPECT_LT(client.IndexOf(Notice("Readding server buddies: bob  ")), client.IndexOf(Notice(prefix + c.Notice)))
          << c.Name;
    }
    for (const std::string& name : c.Allowed) EXPECT_TRUE(server.Allows(name)) << c.Name << " " << name;
    for (const std::string& name : c.Refused) EXPECT_FALSE(server.Allows(name)) << c.Name << " " << name;
  }
}

TEST(RealServer, WhatIsKeptForAPauseIsBoundedAndTheUserToldWhatIsNot) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& client = session.Client();
  // Two lines of 4000 names each, 9 bytes with their blank: past the bound
  // of 65535 bytes, which CONFIG's "bob carol  " shares.
  for (int line = 0; line < 2; ++line) {
    std::string names;
    // Eight-digit numbers make every name the same length. The first line takes 36000 bytes and
    // fits; the second would bring the names to 72000 and so crosses the bound partway.
    for (int i = 0; i < 4000; ++i) names += (i == 0 ? "" : " ") + std::to_string(10000000 + line * 4000 + i);
    session.Type("ADDBUDDY " + names);
  }
  ASSERT_TRUE(client.WaitForLineContaining("Too many names to keep for a server pause; not given again after one: "));
  ASSERT_TRUE(session.Sync());
  const std::string& kept = support::Toc().KeptBuddyList();
  EXPECT_LE(kept.size(), 65535u);
  // Less than one more name's worth of room may be left, which shows that names were kept for as
  // long as they fitted.
  EXPECT_GT(kept.size(), 65535u - 9u);
  // The first name not kept is the one after the last kept, and only the second line lost any.
  const std::size_t keptNames = (kept.size() - std::string("bob carol ").size()) / 9;
  EXPECT_EQ(client.CountContaining("Too many names to keep for a server pause"), 1u);
  // With a bound of 65535 bytes, 7280 numbers fit beside CONFIG's two names, so the first one told
  // as not kept is 10007280. The division rounds down, so a stray blank in the kept list does not
  // shift it.
  EXPECT_EQ(client.CountContaining("not given again after one: " + std::to_string(10000000 + keptNames) + " "), 1u);
}

TEST(RealServer, TheAwayMessageIsGivenAgainAfterEverySignOn) {
  TTocSession session;
  // Sent before there is a session, so both rounds depend on the gateway having kept the message.
  session.Client().SendLine("AWAY :gone fishing");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(session.SignOn()) << round;
    auto& server = session.Server();
    ASSERT_TRUE(server.WaitForCommand("toc_set_away", 10000)) << round;
    const std::vector<std::string>& commands = server.Commands();
    const auto away = std::find(commands.begin(), commands.end(), "toc_set_away \"gone fishing\"");
    const auto initDone = std::find(commands.begin(), commands.end(), "toc_init_done");
    ASSERT_NE(away, commands.end()) << round;
    // If toc_init_done were missing, its iterator would be end() and this check would fail, so its
    // presence is covered too.
    EXPECT_LT(initDone, away) << round;
    session.Type("DISCONNECT");
    ASSERT_TRUE(server.WaitForDisconnect());
    // The second round has to find its own toc_set_away, not the one left from the first.
    server.ClearRecords();
  }
}

TEST(RealServer, AWarningIsToldWithWhoWarnedAndTheNewLevel) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  session.Server().SendEviled("10", "bob");
  // An empty name is how an anonymous warning arrives; it must be worded as such and not leave a
  // gap after "by".
  session.Server().SendEviled("25", "");
  ASSERT_TRUE(session.Sync());
  EXPECT_TRUE(session.Client().HasLine(Notice("You have been warned by bob; your warning level is now 10%.")));
  EXPECT_TRUE(session.Client().HasLine(Notice("You have been warned anonymously; your warning level is now 25%.")));
  // The server's raw message name must not reach the user beside the notices.
  EXPECT_EQ(session.Client().CountContaining("EVILED"), 0u);
}

}  // namespace
}  // namespace toctest
