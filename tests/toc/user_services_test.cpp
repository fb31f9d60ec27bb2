// What AIM users expect beside messages: a message that cannot arrive is
// told, idle time, warnings, and a buddy list that lasts (SAVE).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

constexpr std::uint32_t LongWait = 3600000;  // virtual time

bool SignOnComplete(TTocSession& session) {
  return session.Client().WaitForLine(Topic("Connected to AIM as joeuser"), 10000);
}

TEST(UndeliverableMessages, ToABuddyKnownOfflineAreToldAtOnceAndNotSent) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  server.SetBuddyOnline("bob", "1700000000", " O");
  ASSERT_TRUE(session.SignOn());
  ASSERT_TRUE(SignOnComplete(session));
  server.SendUpdateBuddy("bob", false, "0", " O");
  ASSERT_TRUE(client.WaitForLine(BuddyPart("bob")));
  client.ClearLines();
  client.SendLine("PRIVMSG bob-AIM :are you there?");
  client.SendLine("PRIVMSG carol-AIM :and you?");
  ASSERT_TRUE(client.Sync());
  EXPECT_EQ(client.Lines(), (std::vector<std::string>{BuddyMessage("bob", "PelmoTOC: Not sent: bob is offline."),
                                                      BuddyMessage("carol", "PelmoTOC: Not sent: carol is offline.")}));
  session.Gateway().RunUntil([] { return false; }, 10000);
  EXPECT_TRUE(server.CommandsStartingWith("toc_send_im").empty());
  EXPECT_TRUE(server.CommandsStartingWith("toc_get_status").empty());

  // Online again: the message goes.
  server.SendUpdateBuddy("bob", true, "1700000100", " O");
  ASSERT_TRUE(client.WaitForLine(BuddyJoin("bob")));
  client.SendLine("PRIVMSG bob-AIM :welcome back");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im bob"));
}

TEST(UndeliverableMessages, ForAUserNotInTheTableTheServerIsAskedAndANoIsTold) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  server.AnswerStatus(true);
  server.SetBuddyOnline("erin", "1700000000", " O");  // online, but no buddy of the user's
  ASSERT_TRUE(session.SignOn());
  ASSERT_TRUE(SignOnComplete(session));
  client.ClearLines();
  client.SendLine("PRIVMSG zed-AIM :hello?");
  client.SendLine("PRIVMSG erin-AIM :hi erin");
  ASSERT_TRUE(client.WaitForLine(BuddyMessage(
      "zed", "PelmoTOC: zed is not available (offline, or no such user): the message was not delivered.")));
  ASSERT_TRUE(server.WaitForCommand("toc_send_im erin"));
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(server.CommandsStartingWith("toc_get_status"),
            (std::vector<std::string>{"toc_get_status zed", "toc_get_status erin"}));
  // Erin's answer is the gateway's alone: she is no member of the channel, and nothing is said of her.
  EXPECT_EQ(client.CountContaining("erin"), 0u);
  EXPECT_EQ(client.CountContaining("User not currently available"), 0u);
  EXPECT_EQ(support::Buddies().FindBuddy("erin"), -1);
}

TEST(UndeliverableMessages, BeforeTheSignOnIsCompleteABuddyNotOnlineIsAskedAbout) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  server.AnswerStatus(true);
  ASSERT_TRUE(session.SignOn());  // carol is on the list, not yet told online
  client.SendLine("PRIVMSG carol-AIM :early");
  ASSERT_TRUE(client.WaitForLine(BuddyMessage(
      "carol", "PelmoTOC: carol is not available (offline, or no such user): the message was not delivered.")));
  EXPECT_EQ(server.CommandsStartingWith("toc_get_status"), std::vector<std::string>{"toc_get_status carol"});
  EXPECT_FALSE(client.HasLine(Topic("Connected to AIM as joeuser")));
}

TEST(Idle, NoClientForTheSettingsMinutesTellsTheServerAndAClientsLineEndsIt) {
  support::TGatewayOptions options;
  options.IdleMinutes = "3";
  TTocSession session(options);
  auto& server = session.Server();
  ASSERT_TRUE(session.SignOn());
  ASSERT_TRUE(SignOnComplete(session));
  session.Client().Close();
  const std::uint32_t leftAt = platform::GetTickCount();
  ASSERT_TRUE(server.WaitForCommand("toc_set_idle", LongWait));
  const std::uint32_t after = platform::GetTickCount() - leftAt;
  EXPECT_GE(after, 180000u);
  EXPECT_LT(after, 181000u);
  EXPECT_EQ(server.CommandsStartingWith("toc_set_idle"), std::vector<std::string>{"toc_set_idle 180"});

  // Told once: the server counts on by itself.
  session.Gateway().RunUntil([] { return false; }, 600000);
  EXPECT_EQ(server.CommandsStartingWith("toc_set_idle").size(), 1u);

  // A client attaches and speaks: not idle any more.
  support::TIrcTestClient client;
  ASSERT_TRUE(client.Connect(session.Gateway().IrcPort()));
  ASSERT_TRUE(client.Register(UserNick));
  ASSERT_TRUE(server.WaitForCommand("toc_set_idle 0"));
  EXPECT_EQ(server.CommandsStartingWith("toc_set_idle").size(), 2u);

  // Away again for less than the setting: nothing is told.
  client.Close();
  session.Gateway().RunUntil([] { return false; }, 170000);
  EXPECT_EQ(server.CommandsStartingWith("toc_set_idle").size(), 2u);
}

TEST(Idle, IdleWhileSignedOffIsToldAtTheNextSignOnAndZeroNeverTellsIt) {
  {
    TTocSession session;  // the default, 10 minutes
    session.Client().Close();
    session.Gateway().RunUntil([] { return false; }, 660000);
    support::TIrcTestClient quiet;  // attached, but silent: still away
    ASSERT_TRUE(quiet.Connect(session.Gateway().IrcPort()));
    support::Bridge().OnConnectCommand("JoeUser", "secret");
    auto& server = session.Server();
    ASSERT_TRUE(server.WaitForCommand("toc_signon"));
    server.SendSignOn();
    server.SendConfig("m 1\n");
    ASSERT_TRUE(server.WaitForCommand("toc_init_done", 10000));
    ASSERT_TRUE(server.WaitForCommand("toc_set_idle"));
    const std::string told = server.CommandsStartingWith("toc_set_idle").front();
    const int seconds = std::stoi(told.substr(sizeof "toc_set_idle " - 1));
    EXPECT_GE(seconds, 667);
    EXPECT_LT(seconds, 680);
  }
  {
    support::TGatewayOptions options;
    options.IdleMinutes = "0";
    TTocSession session(options);
    ASSERT_TRUE(session.SignOn());
    session.Client().Close();
    session.Gateway().RunUntil([] { return false; }, LongWait);
    EXPECT_TRUE(session.Server().CommandsStartingWith("toc_set_idle").empty());
  }
}

TEST(Warn, WarnsNamedOrAnonymouslyAndTellsTheAnswer) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  server.AnswerStatus(true);
  server.SetBuddyOnline("bob", "1700000000", " O");
  server.SetBuddyOnline("erin", "1700000000", " O");
  ASSERT_TRUE(session.SignOn());
  ASSERT_TRUE(client.WaitForLine(BuddyJoin("bob")));
  client.ClearLines();

  session.Type("WARN bob-AIM");
  ASSERT_TRUE(client.WaitForLine(Notice("bob has been warned; warning level now 10%.")));
  EXPECT_TRUE(client.HasLine(Notice("Warning bob...")));
  session.Type("WARN Bob anon");
  ASSERT_TRUE(client.WaitForLine(Notice("bob has been warned; warning level now 13%.")));
  EXPECT_TRUE(client.HasLine(Notice("Warning bob anonymously...")));
  // Not a buddy: the level comes as the answer to a status question, and she joins nothing.
  session.Type("WARN erin");
  ASSERT_TRUE(client.WaitForLine(Notice("erin has been warned; warning level now 10%.")));
  EXPECT_EQ(client.CountContaining("JOIN"), 0u);
  // Offline: the server's refusal is told.
  session.Type("WARN zed");
  ASSERT_TRUE(client.WaitForLine(
      Notice("TOC Error: [ERROR: 902:zed] Warning of user not currently available")));
  EXPECT_EQ(server.CommandsStartingWith("toc_evil"),
            (std::vector<std::string>{"toc_evil bob norm", "toc_evil bob anon", "toc_evil erin norm",
                                      "toc_evil zed norm"}));

  const char* const wrong[] = {"WARN", "WARN bob now", "WARN a b c"};
  for (const char* line : wrong) {
    client.ClearLines();
    session.Type(line);
    ASSERT_TRUE(client.Sync());
    EXPECT_EQ(client.Lines(), std::vector<std::string>{Notice("Usage: WARN <buddy> [anon]")}) << line;
  }
  EXPECT_EQ(server.CommandsStartingWith("toc_evil").size(), 4u);
  session.Type("DISCONNECT");
  ASSERT_TRUE(server.WaitForDisconnect());
  client.ClearLines();
  session.Type("WARN bob");
  ASSERT_TRUE(client.Sync());
  EXPECT_EQ(client.Lines(), std::vector<std::string>{Notice("Not connected to AIM: nobody was warned.")});
}

TEST(Save, StoresTheListInItsGroupsWithNewBuddiesInAGroupOfTheirOwn) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  session.Type("SAVE");
  ASSERT_TRUE(client.WaitForLine(Notice("Not saved: not connected to AIM.")));

  ASSERT_TRUE(session.SignOn("m 3\ng Friends\nb bob\nb Carol Smith\ng Work\nb dave\np bob\nd eve\n"));
  session.Type("ADDBUDDY zed");
  session.Type("REMOVEBUDDY dave");
  session.Type("SAVE");
  ASSERT_TRUE(server.WaitForCommand("toc_set_config"));
  EXPECT_EQ(server.StoredConfig(), "m 3\ng Friends\nb bob\nb Carol Smith\ng Added\nb zed\np bob\nd eve\n");
  ASSERT_TRUE(client.WaitForLine(
      Notice("Saved on the server: Friends: bob Carol Smith; Added: zed; privacy: permit some: bob.")));

  // The mode in force is the one this session left; the other list stays as stored.
  session.Type("DENY mallory");
  session.Type("SAVE");
  ASSERT_TRUE(server.WaitFor([&] { return server.CommandsStartingWith("toc_set_config").size() == 2; }));
  EXPECT_EQ(server.StoredConfig(), "m 4\ng Friends\nb bob\nb Carol Smith\ng Added\nb zed\np bob\nd mallory\n");

  // What was saved is what the next sign-on brings, groups and all.
  session.Type("DISCONNECT");
  ASSERT_TRUE(server.WaitForDisconnect());
  const std::string stored = server.StoredConfig();
  server.ClearRecords();
  ASSERT_TRUE(session.SignOn(stored));
  session.Type("SAVE");
  ASSERT_TRUE(server.WaitForCommand("toc_set_config"));
  EXPECT_EQ(server.StoredConfig(), stored);
}

TEST(Save, AListTooLargeForOneCommandIsToldWithItsSizeAndNothingIsStored) {
  TTocSession session;
  auto& server = session.Server();
  auto& client = session.Client();
  ASSERT_TRUE(session.SignOn());
  // With the 166 below the command takes 2048 bytes, its word and NUL included;
  // one more buddy takes it to 2057.
  std::string names;
  for (int i = 0; i < 165; ++i) names += " buddy" + std::to_string(1000 + i);
  session.Type("ADDBUDDY" + names + " buddy1165xy extra1");
  session.Type("SAVE");
  ASSERT_TRUE(client.WaitForLineContaining("Not saved: "));
  ASSERT_TRUE(session.Sync());
  EXPECT_TRUE(server.CommandsStartingWith("toc_set_config").empty());
  EXPECT_TRUE(client.HasLine(Notice("Not saved: the buddy list, permit and deny lists take 2057 bytes, more than "
                                    "the server's 2048-byte command; nothing was stored.")));
  // One fewer fits, exactly.
  session.Type("REMOVEBUDDY extra1");
  session.Type("SAVE");
  ASSERT_TRUE(server.WaitForCommand("toc_set_config"));
  EXPECT_EQ(server.Frames().back().Data.size(), 2048u);
  EXPECT_EQ(server.StoredConfig().substr(0, 35), "m 1\ng Buddies\nb bob\nb carol\ng Added");
}

}  // namespace
}  // namespace toctest
