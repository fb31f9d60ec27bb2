// Signing on again by itself after a loss the user did not ask for: the
// waits, the channel told at each step, the session given back (buddies,
// away, rooms), and the cases that must not sign on again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"
#include "toc/commands.h"

namespace toctest {
namespace {

// The hour is longer than the ten minutes that is the longest wait tested here, so a limit of
// LongWait leaves room for any scheduled attempt to begin.
constexpr std::uint32_t LongWait = 3600000;  // virtual time
constexpr char RoomEnter[] = ":alice!user@localhost JOIN #retro_lounge";

// Kept without the channel's wrapping, because the status label shows the bare text while the
// channel shows the same text through Topic().
std::string Waiting(const std::string& duration) { return "Not connected to AIM; signing on again in " + duration; }

// The roasted password of every toc_signon the server got.
std::vector<std::string> SignonPasswords(const support::TScriptedTocServer& server) {
  // The result has one entry for each toc_signon, in the order the server got them, so its size
  // also counts the sign-ons.
  std::vector<std::string> passwords;
  for (const std::string& command : server.CommandsStartingWith("toc_signon ")) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // Splits at single blanks and stops after six words, which is enough to reach index 4. Word 0
    // is the command itself, so "toc_signon a b c d e" gives "d". At the last word blank is npos,
    // and substr then takes the rest of the text.
    for (std::size_t blank = command.find(' '); words.size() < 6; blank = command.find(' ', start)) {
      words.push_back(command.substr(start, blank - start));
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
    // A command with fewer than five words still adds an entry, an empty one, so the count of
    // sign-ons stays right.
    passwords.push_back(words.size() > 4 ? words[4] : "");
  }
  return passwords;
}

// Builds a session with a buddy, an away message and a room, drops the connection from the
// server's side, and follows the gateway through the wait and the second sign-on. The client types
// neither CONNECT, AWAY nor JOIN a second time, so whatever comes back was kept by the gateway.
TEST(Reconnect, ALostSessionComesBackWithItsBuddiesAwayMessageAndRooms) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  server.SetBuddyOnline("bob", "1700000000", " O");
  server.AddChatRoom("Retro Lounge", "12", {"carol"});
  ASSERT_TRUE(session.SignOn());
  ASSERT_TRUE(client.WaitForLine(BuddyJoin("bob")));
  client.SendLine("AWAY :gone fishing");
  client.SendLine("JOIN #retro_lounge");
  ASSERT_TRUE(client.WaitForLine(RoomEnter));
  // The topic comes at least 7 seconds after SIGN_ON, hence the longer limit. The loss is to hit a
  // session whose sign-on is finished.
  ASSERT_TRUE(client.WaitForLine(Topic("Connected to AIM as joeuser"), 10000));
  // The room entry, bob's join and the connected topic are all expected a second time later, so
  // the lines of the first session must not be there to satisfy those checks.
  client.ClearLines();

  server.CloseConnection();
  // Taken right after the close, before the gateway has run to notice it. The measured time
  // therefore covers noticing the loss as well as the wait, which is why the check below allows up
  // to 6000 ms.
  const std::uint32_t lostAt = platform::GetTickCount();
  ASSERT_TRUE(client.WaitForLine(Topic(Waiting("5 seconds"))));
  EXPECT_TRUE(client.HasLine(BuddyPart("bob")));
  EXPECT_TRUE(client.HasLine(":alice!user@localhost PART #retro_lounge"));
  EXPECT_TRUE(client.HasLine(Notice("Signing on to AIM again in 5 seconds (attempt 1).")));
  EXPECT_EQ(support::Shell().StatusLabel->Caption(), Waiting("5 seconds"));
  // A client that joins meanwhile is not asked to CONNECT.
  client.SendLine("PART #CONTACT_LIST");
  // Eight more lines than now: the channel's answer to the PART has to be in before the absence of
  // the CONNECT prompt proves anything.
  ASSERT_TRUE(client.WaitForLineCount(client.Lines().size() + 8));
  EXPECT_EQ(client.CountContaining("Please type: \"CONNECT"), 0u);

  // Accepted() counts the first connection too, so 2 means exactly one new connection.
  ASSERT_TRUE(server.WaitFor([&] { return server.Accepted() == 2 && server.OpeningReceived(); }, 10000));
  const std::uint32_t waited = platform::GetTickCount() - lostAt;
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 6000u);
  EXPECT_TRUE(client.HasLine(Notice("Signing on to AIM again (attempt 1)...")));
  EXPECT_TRUE(client.HasLine(Topic("Connecting to 127.0.0.1 on port " + std::to_string(session.TocPort()) +
                                   "... (attempt 1)")));
  ASSERT_TRUE(server.WaitForCommandCount(server.Commands().size() + 1));
  // The password of this run's CONNECT, and no other.
  EXPECT_EQ(SignonPasswords(server),
            (std::vector<std::string>{toc::RoastPassword("secret"), toc::RoastPassword("secret")}));

  // The checks below expect exactly one away command and one room join, so what the first session
  // sent must not be counted with them.
  server.ClearRecords();
  client.ClearLines();
  server.SendSignOn();
  server.SendConfig("m 1\ng Buddies\nb bob\nb carol\n");
  ASSERT_TRUE(client.WaitForLine(BuddyJoin("bob")));
  ASSERT_TRUE(client.WaitForLine(RoomEnter, 10000));
  EXPECT_TRUE(client.HasLine(Topic("Connected to AIM as joeuser")));
  EXPECT_TRUE(client.HasLine(Notice("Joining the chat rooms again: #retro_lounge")));
  // The text given to AWAY before the loss is sent again, quoted, and only once.
  EXPECT_EQ(server.CommandsStartingWith("toc_set_away"), std::vector<std::string>{"toc_set_away \"gone fishing\""});
  EXPECT_EQ(server.JoinedChatRooms(), std::vector<std::string>{"12"});
  EXPECT_EQ(support::Shell().StatusLabel->Caption(), "Connected to AIM as joeuser");
}

// The server is stopped so that attempt after attempt fails, and the time between the attempts is
// compared with the expected waits. Virtual time makes this possible: the eight waits add up to
// more than 15 minutes.
TEST(Reconnect, TheWaitsGrowFromFiveSecondsToFiveMinutesAndStartAgainAfterASignOn) {
  TTocSession session;
  auto& client = session.Client();
  ASSERT_TRUE(session.SignOn());
  ASSERT_TRUE(client.WaitForLine(Topic("Connected to AIM as joeuser"), 10000));
  client.ClearLines();
  // The server goes away: the session is lost, and every connect is refused for a while.
  session.StopServer();

  // The wait doubles from 5 to 160 seconds; the next doubling would be 320, so it is held at 300,
  // which is 5 minutes. The eighth entry shows that it stays there.
  const std::vector<std::string> waits = {"5 seconds",   "10 seconds",  "20 seconds", "40 seconds",
                                          "80 seconds",  "160 seconds", "5 minutes",  "5 minutes"};
  // The same waits in milliseconds, index for index; entry i belongs to attempt i + 1.
  const std::uint32_t waitMs[] = {5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000};
  std::vector<std::uint32_t> starts;
  for (std::size_t i = 0; i < waits.size(); ++i) {
    const std::string attempt = std::to_string(i + 1);
    ASSERT_TRUE(client.WaitForLine(Notice("Signing on to AIM again in " + waits[i] + " (attempt " + attempt + ")."),
                                   LongWait)) << i;
    ASSERT_TRUE(client.WaitForLine(Notice("Signing on to AIM again (attempt " + attempt + ")..."), LongWait)) << i;
    // The tick at which the notice reached the client is used, not the time now, so the
    // measurement does not depend on when the test gets to look.
    starts.push_back(client.LineTicks()[static_cast<std::size_t>(
        client.IndexOf(Notice("Signing on to AIM again (attempt " + attempt + ")...")))]);
  }
  // Begins at 1 because each value is the distance from the attempt before. For i = 1 it must lie
  // from 10000 up to 11000 ms: the wait itself plus up to a second for the refused connect.
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], waitMs[i]) << i;
    EXPECT_LT(starts[i] - starts[i - 1], waitMs[i] + 1000) << i;
  }
  EXPECT_TRUE(client.HasLine(Topic(Waiting("5 minutes"))));

  // The server is back: the next attempt signs on, and a later loss waits 5 seconds again.
  session.StartServer();
  auto& server = session.Server();
  // The attempt already scheduled may be up to five minutes away, so this wait needs the long
  // limit.
  ASSERT_TRUE(server.WaitForCommand("toc_signon", LongWait));
  server.SendSignOn();
  server.SendConfig("m 1\ng Buddies\nb bob\n");
  ASSERT_TRUE(client.WaitForLine(Topic("Connected to AIM as joeuser"), 10000));
  client.ClearLines();
  server.CloseConnection();
  // Both the 5 seconds and attempt 1 matter: a finished sign-on sets back the wait and the count
  // together.
  ASSERT_TRUE(client.WaitForLine(Notice("Signing on to AIM again in 5 seconds (attempt 1).")));
}

// Three ends that are final: the user's own command, an error that refuses the name or password,
// and a sign-off frame from the server. Each case gets a fresh session, so no count or timer
// carries over.
TEST(Reconnect, NotAfterDisconnectAWrongPasswordOrTheServersSignOff) {
  const char* const cases[] = {"DISCONNECT", "980", "sign-off"};
  for (const std::string how : cases) {
    TTocSession session;
    auto& server = session.Server();
    auto& client = session.Client();
    // The refusal arrives in place of SIGN_ON, so this case only connects; the other two end a
    // session that has signed on.
    if (how == "980") {
      ASSERT_TRUE(session.Connect());
      server.SendError("980");
      ASSERT_TRUE(client.WaitForLine(Notice("Not signing on again by itself: the server refused the name or "
                                            "password. Type CONNECT to sign on.")));
    } else {
      ASSERT_TRUE(session.SignOn());
      if (how == "DISCONNECT") {
        session.Type("DISCONNECT");
      } else {
        server.SendSignoffFrame();
      }
    }
    ASSERT_TRUE(server.WaitForDisconnect()) << how;
    ASSERT_TRUE(client.WaitForLine(Topic("Not connected to AIM"))) << how;
    // An hour later nothing has tried again, and the channel still asks for CONNECT.
    session.Gateway().RunUntil([] { return false; }, LongWait);
    EXPECT_EQ(server.Accepted(), 1) << how;
    // This text is the beginning of both the notice of a wait and the notice of an attempt, so a
    // count of zero rules out either.
    EXPECT_EQ(client.CountContaining("Signing on to AIM again"), 0u) << how;
    EXPECT_EQ(support::Shell().StatusLabel->Caption(), "Not connected to AIM") << how;
    // Makes sure that the prompt found below is the answer to this PART and not an earlier one.
    client.ClearLines();
    client.SendLine("PART #CONTACT_LIST");
    ASSERT_TRUE(client.WaitForLine(Notice("Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM.")))
        << how;
  }
}

TEST(Reconnect, AfterTheServerSaysTooFrequentTheWaitIsTenMinutes) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  ASSERT_TRUE(session.Connect());
  // Unlike 980, this error is followed by another attempt, but the first wait is 600000 ms instead
  // of 5000.
  server.SendError("983");
  ASSERT_TRUE(client.WaitForLine(Notice("Signing on to AIM again in 10 minutes (attempt 1).")));
  const std::uint32_t toldAt = platform::GetTickCount();
  ASSERT_TRUE(server.WaitFor([&] { return server.Accepted() == 2; }, LongWait));
  EXPECT_GE(platform::GetTickCount() - toldAt, 600000u);
}

// The user's CONNECT has to replace the scheduled attempt, not run beside it, and its password has
// to replace the remembered one for later attempts.
TEST(Reconnect, ACommandDuringTheWaitTakesOverAndOnlyOneConnectionIsMade) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  ASSERT_TRUE(session.SignOn());
  server.CloseConnection();
  ASSERT_TRUE(client.WaitForLine(Topic(Waiting("5 seconds"))));
  // CONNECT now, with another password: the sign-on is at once, and the wait's end adds nothing.
  session.Type("CONNECT JoeUser other");
  ASSERT_TRUE(server.WaitForCommandCount(server.Commands().size() + 1));
  ASSERT_TRUE(server.WaitFor([&] { return SignonPasswords(server).size() == 2; }));
  // 20 seconds is well past the 5-second wait, so a timer still running would have made a third
  // connection. It is also short of the 30-second sign-on limit, which matters because this
  // connection is given no SIGN_ON.
  session.Gateway().RunUntil([] { return false; }, 20000);
  EXPECT_EQ(server.Accepted(), 2);
  EXPECT_EQ(SignonPasswords(server).back(), toc::RoastPassword("other"));
  // The bracket right after "again" is deliberate: it matches only the notice of an attempt
  // starting. The notice "again in 5 seconds (attempt 1)" was rightly shown before the CONNECT and
  // must not count.
  EXPECT_EQ(client.CountContaining("Signing on to AIM again (attempt"), 0u);
  // A loss of that connection tries with the new password, after the first wait again.
  server.CloseConnection();
  ASSERT_TRUE(client.WaitForLine(Notice("Signing on to AIM again in 5 seconds (attempt 1).")));
  // The third sign-on is the gateway's own, made after a connection that was lost before its
  // sign-on was finished.
  ASSERT_TRUE(server.WaitFor([&] { return SignonPasswords(server).size() == 3; }, 10000));
  EXPECT_EQ(SignonPasswords(server).back(), toc::RoastPassword("other"));
}

}  // namespace
}  // namespace toctest
