// With ClientPassword set, only a client that gives the password with PASS is
// the user's; one without it or with a wrong one is told 464 and closed, sees
// nothing of the user's lines and can do nothing in the user's name.

#include <memory>
#include <string>
#include <vector>

#include "platform/password_hash.h"
#include "state/password_line.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

constexpr char Secret[] = "open sesame";

// The setting for a password, with few rounds so that the tests run fast.
std::string SettingFor(const std::string& password) {
  state::TPasswordLine line;
  line.Iterations = 1000;
  line.Salt = "a salt of sixteen";
  EXPECT_TRUE(platform::DerivePasswordKey(password, line.Salt, line.Iterations, 32, line.Hash));
  return state::FormatPasswordLine(line);
}

class ClientPasswordTest : public GatewayTest {
 protected:
  ClientPasswordTest() {
    Options.SystrayAlerts = "0";
    Options.ClientPassword = SettingFor(Secret);
  }

  void NewClient() {
    Client = std::make_unique<support::TIrcTestClient>();
    ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  }

  // A client that tries its luck: everything it was sent, up to its close.
  std::vector<std::string> Refused(const std::vector<std::string>& lines) {
    NewClient();
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    Client->SendRaw(bytes);
    EXPECT_TRUE(Client->WaitForDisconnect());
    EXPECT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
    return Client->Lines();
  }
};

TEST_F(ClientPasswordTest, TheRightPasswordAdmitsAndWhatCameMeanwhileWaitsForIt) {
  NewClient();
  Say({"CAP LS", "PASS :" + std::string(Secret), "PING early"});
  EXPECT_TRUE(Client->HasLine(":PelmoTOC PONG PelmoTOC :early"));
  // Not admitted yet: the user's lines wait.
  support::Irc().GatewayNotice("for the user only");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->CountContaining("for the user only"), 0u);
  EXPECT_FALSE(support::Irc().ClientConnected());

  Say({"NICK alice", "USER a 0 * :A", "CAP END"});
  EXPECT_TRUE(Client->HasLine(":PelmoTOC 001 alice :Welcome to the TOC gateway to AIM"));
  EXPECT_TRUE(Client->HasLine(":alice!user@localhost JOIN #CONTACT_LIST"));
  EXPECT_EQ(Client->CountContaining("for the user only [Recvd:"), 1u);
  EXPECT_TRUE(support::Irc().ClientConnected());
  EXPECT_EQ(Client->CountContaining("464"), 0u);
}

TEST_F(ClientPasswordTest, NoPasswordOrAWrongOneIsRefusedAndTheNextClientIsTold) {
  ConnectClient("");
  Say({"PASS " + std::string("open"), "PASS :" + std::string(Secret), "NICK alice"});  // the last PASS counts
  ASSERT_TRUE(support::Irc().ClientConnected());
  SignOn();
  ClientQuit();
  ASSERT_TRUE(support::Irc().Playback().Empty());

  const std::vector<std::string> refusal = {":PelmoTOC 464 * :Password incorrect",
                                            "ERROR :Closing link: password incorrect"};
  // Without PASS, with a wrong one, with the right one cut at its blank, in another case.
  const std::vector<std::vector<std::string>> attempts = {
      {"NICK mallory", "USER m 0 * :M"},
      {"PASS :open sesamE", "NICK mallory"},
      {"PASS open sesame", "NICK mallory"},
      {"PASS", "NICK mallory"},
  };
  for (const auto& attempt : attempts) EXPECT_EQ(Refused(attempt), refusal) << attempt[0];

  // Before registering, nothing goes in the user's name, and the client hears nothing but that.
  support::Irc().GatewayNotice("private");
  const std::vector<std::string> lines =
      Refused({"PRIVMSG bob-AIM :send this", "PRIVMSG #CONTACT_LIST :DISCONNECT", "WHOIS bob-AIM", "NICK m"});
  EXPECT_EQ(lines, (std::vector<std::string>{":PelmoTOC 451 * :You have not registered",
                                             ":PelmoTOC 451 * :You have not registered",
                                             ":PelmoTOC 451 * :You have not registered", refusal[0], refusal[1]}));
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_send_im").empty());
  EXPECT_TRUE(support::Toc().IsSignedOn());

  // The user's next client hears of the five, after what waited for it.
  NewClient();
  Say({"PASS :" + std::string(Secret), "NICK alice"});
  ASSERT_TRUE(Client->HasLine(Notice("End of playback.")));
  const std::string told = Notice(
      "NOTE: 5 IRC clients were refused since you were last connected: they gave no password or a wrong one "
      "(the last at ");
  std::size_t count = 0;
  for (const std::string& line : Client->Lines()) {
    if (line.compare(0, told.size(), told) != 0) continue;
    ++count;
    EXPECT_EQ(WithoutStampTimes(" [Recvd:" + line.substr(told.size(), 8) + "]"), " [Recvd:T]") << line;
    EXPECT_EQ(line.substr(told.size() + 8), ").");
  }
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Client->CountContaining("private [Recvd:"), 1u);
  // The refused clients' nick is nobody's: the user's lines name the user.
  EXPECT_EQ(Client->CountContaining("mallory"), 0u);

  // Told once.
  ClientQuit();
  NewClient();
  Say({"PASS :" + std::string(Secret), "NICK alice"});
  EXPECT_EQ(Client->CountContaining("were refused"), 0u);
}

TEST_F(ClientPasswordTest, ANewcomerTakesThePlaceOfAClientThatHasNotGivenItsPassword) {
  NewClient();
  Say({"PASS :" + std::string(Secret)});
  auto first = std::move(Client);
  NewClient();
  ASSERT_TRUE(first->WaitForDisconnect());
  Say({"PASS :" + std::string(Secret), "NICK alice"});
  EXPECT_TRUE(Client->HasLine(":alice!user@localhost JOIN #CONTACT_LIST"));
  // An admitted client keeps its place: a later one is closed at once.
  support::TIrcTestClient late;
  ASSERT_TRUE(late.Connect(Gateway->IrcPort()));
  ASSERT_TRUE(late.WaitForDisconnect());
  EXPECT_TRUE(Client->Sync());
}

TEST_F(ClientPasswordTest, AClientThatIsRefusedDoesNotEndTheUsersIdleTime) {
  ConnectClient("");
  Say({"PASS :" + std::string(Secret), "NICK alice"});
  SignOn();
  ClientQuit();
  ASSERT_TRUE(Toc->WaitForCommand("toc_set_idle 600", 700000));
  EXPECT_EQ(Refused({"PING a", "PASS wrong", "NICK mallory"}).size(), 3u);
  EXPECT_FALSE(Toc->WaitForCommand("toc_set_idle 0", 1000));
  // The user's own client does.
  NewClient();
  Say({"PASS :" + std::string(Secret), "NICK alice", "PING b"});
  ASSERT_TRUE(Toc->WaitForCommand("toc_set_idle 0"));
}

class UnreadablePasswordTest : public GatewayTest {
 protected:
  UnreadablePasswordTest() { Options.ClientPassword = "hunter2"; }
};

TEST_F(UnreadablePasswordTest, ASettingThatIsNoHashIsToldAndAdmitsNobody) {
  ASSERT_EQ(Gateway->ErrorBoxes().size(), 1u);
  EXPECT_NE(Gateway->ErrorBoxes()[0].find("ClientPassword is no password hash"), std::string::npos);
  EXPECT_EQ(Gateway->ErrorBoxes()[0].find("hunter2"), std::string::npos);
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  Client->SendRaw("PASS hunter2\r\nNICK alice\r\n");
  ASSERT_TRUE(Client->WaitForDisconnect());
  EXPECT_TRUE(Client->HasLine(":PelmoTOC 464 * :Password incorrect"));
}

}  // namespace
}  // namespace irctest
