// The lines that the gateway's operations send: buddies' messages, topics.

#include <string>
#include <vector>

#include "gateway/settings_page.h"
#include "irc/irc_output.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

class LineFormsTest : public GatewayTest {
 protected:
  // Set in the constructor, since SetUp builds the gateway from Options; with "0" the topic test
  // expects no systraySetAlert request.
  LineFormsTest() { Options.SystrayAlerts = "0"; }
};

struct TMessageCase {
  const char* Text;
  std::vector<std::string> Pieces;
};

// n lines give n private messages; the line break that closes the last line
// adds none, and a text without one still sends its last piece.
const TMessageCase MessageCases[] = {
    {"hello", {"hello"}},
    {"hello\r\n", {"hello"}},
    {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},
    {"a\r\n\r\nb\r\n", {"a", "", "b"}},
    {"a\r\n\r\n", {"a", ""}},
    {"", {""}},
    {"\r\n", {""}},
    {"/ME waves\r\n/me\r\n", {"\001ACTION waves\001", "\001ACTION\001"}},
    {"[auto response]: away\r\n", {"[auto response]: away"}},
};

TEST_F(LineFormsTest, ABuddysMessageIsOnePrivateMessagePerLine) {
  ConnectClient();
  for (const TMessageCase& row : MessageCases) {
    Client->ClearLines();
    support::Irc().SendBuddyMessage("bob", row.Text);
    ASSERT_TRUE(Client->Sync());
    std::vector<std::string> expected;
    for (const std::string& piece : row.Pieces) expected.push_back(BuddyPrivmsg("bob", piece));
    // The whole record is compared, so a surplus or misplaced line fails too; that is why each row
    // starts by clearing it.
    EXPECT_EQ(Client->Lines(), expected) << "text: " << row.Text;
  }
}

struct TImCase {
  bool Auto;
  const char* Html;
  std::vector<std::string> Pieces;
};

// Only the first line of an automatic reply carries the mark, and a paragraph tag counts as two
// breaks, which gives the third row its empty middle line. The replay test takes that row by its
// index 2, so a row inserted before it would change that test.
const TImCase ImCases[] = {
    {false, "hello", {"hello"}},
    {false, "a<br>b<br>c", {"a", "b", "c"}},
    {false, "a<p>b", {"a", "", "b"}},
    {true, "gone<br>fishing", {"[auto response]: gone", "fishing"}},
    {false, "/me waves", {"\001ACTION waves\001"}},
};

std::vector<std::string> ExpectedLines(const TImCase& row) {
  std::vector<std::string> lines;
  for (const std::string& piece : row.Pieces) lines.push_back(BuddyPrivmsg("bob", piece));
  return lines;
}

TEST_F(LineFormsTest, AnInstantMessageOfNLinesGivesNPrivateMessages) {
  ConnectClient();
  SignOn();
  for (const TImCase& row : ImCases) {
    Client->ClearLines();
    Toc->SendImIn("bob", row.Auto, row.Html);
    const std::vector<std::string> expected = ExpectedLines(row);
    // The message comes in over the server's connection, so Sync alone could return before it is
    // handled. Waiting for the last line covers that, and Sync then lets surplus lines show.
    // back() needs a row with at least one piece.
    ASSERT_TRUE(Client->WaitForLine(expected.back())) << row.Html;
    ASSERT_TRUE(Client->Sync());
    EXPECT_EQ(Client->Lines(), expected) << row.Html;
  }
}

TEST_F(LineFormsTest, AnInstantMessageWhileNoClientIsConnectedIsReplayedLineForLine) {
  ConnectClient();
  SignOn();
  // A failed ASSERT inside ClientQuit returns from ClientQuit alone; the wrapper ends this test as
  // well.
  ASSERT_NO_FATAL_FAILURE(ClientQuit());
  ASSERT_TRUE(support::Irc().Playback().Empty());

  Toc->SendImIn("bob", false, "a<p>b");
  // The store was empty, so the three entries are this message's lines. Connecting sooner could
  // let the message arrive live, without stamps.
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().Playback().Count() == 3; }));

  Client = std::make_unique<support::TIrcTestClient>();
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  ASSERT_TRUE(Client->Register(Nick));
  for (const std::string& line : ExpectedLines(ImCases[2])) {
    EXPECT_EQ(Client->CountContaining(line + " [Recvd:"), 1u) << line;
  }
  EXPECT_EQ(Client->CountContaining(BuddyPrefix("bob") + " PRIVMSG"), 3u);
}

TEST_F(LineFormsTest, LineBreaksInTheServersNamesCannotForgeLines) {
  ConnectClient();
  SignOn();
  // No colon in it, so the server's field reading keeps it inside the name.
  const std::string forged = "NOTICE alice forged";
  Toc->SendUpdateBuddy("bob\r\n" + forged + "\r\n", true, "1700000000", " O");
  // The NUL is added as a char, because a std::string made from a literal would end at it.
  Toc->SendImIn(std::string("eve\n") + forged + '\0', false, "hi");
  ASSERT_TRUE(Client->WaitForLineContaining(" :hi"));
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->CountContaining(forged), 0u);
  // The names' line breaks, blanks and NUL are no part of a nick.
  EXPECT_TRUE(Client->HasLine(BuddyPrefix("bob__NOTICEaliceforged__") + " JOIN #CONTACT_LIST"));
  // The LF and the NUL each become an underscore, while the blanks in "NOTICE alice forged"
  // vanish.
  EXPECT_TRUE(Client->HasLine(BuddyPrefix("eve_NOTICEaliceforged_") + " PRIVMSG " + Nick + " :hi"));
  EXPECT_EQ(Client->Received().find('\0'), std::string::npos);
}

TEST_F(LineFormsTest, TheTopicGoesToTheChannelAndTheStatusLabel) {
  ConnectClient();
  Gateway->ClearRequests();
  support::Bridge().ShowTopic("Somewhere");
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), std::vector<std::string>{Topic("Somewhere")});
  ASSERT_NE(support::Shell().StatusLabel, nullptr);
  EXPECT_EQ(support::Shell().StatusLabel->Caption(), "Somewhere");
  EXPECT_TRUE(Gateway->RequestsNamed("systraySetAlert").empty());
}

class LongLinesTest : public GatewayTest {
 protected:
  LongLinesTest() {
    Options.SystrayAlerts = "0";
    // The long-text test sends é as the single byte E9 and expects C3 A9 at the client, so a line
    // can outgrow the text it came from.
    Options.Charset = "UTF-8";
  }
};

TEST_F(LongLinesTest, LongTextsAndNamesReachTheClientInLinesOf512BytesAtMost) {
  ConnectClient();
  SignOn();
  Client->ClearLines();
  // Words of two-byte characters, and a run with no blank at all.
  std::string html;
  std::string text;
  for (int i = 0; text.size() < 8000; ++i) {
    html += "caf\xE9" + std::to_string(i) + " ";
    text += "caf\xC3\xA9" + std::to_string(i) + " ";
  }
  // The 1500 characters become 3000 bytes without a blank. The prefix, with the name cut to 26
  // characters, leaves 420 of a line's 510 bytes for text, so the run has to be cut several times
  // between characters.
  html += std::string(1500, '\xE9');
  for (int i = 0; i < 1500; ++i) text += "\xC3\xA9";
  const std::string name(1000, 'b');
  Toc->SendImIn(name, false, html);
  Toc->SendChatJoin("5", std::string(2000, 'r'));
  // The chat join is sent after the message, so its JOIN marks the point where the message's lines
  // should be in as well.
  ASSERT_TRUE(Client->WaitForLineContaining(" JOIN #rrr"));
  ASSERT_TRUE(Client->Sync());

  const std::string prefix = BuddyPrefix(std::string(26, 'b')) + " PRIVMSG " + Nick + " :";
  std::string received;
  for (const std::string& line : Client->Lines()) {
    EXPECT_LE(line.size() + 2, 512u) << line.substr(0, 80);
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // Cut at a blank, the blank goes; else between whole characters.
    const std::string piece = line.substr(prefix.size());
    // Looks at the text from the place reached so far: if a blank follows the piece there, the cut
    // removed it and it is put back. At the end of the text compare sees no byte behind the piece,
    // so no blank is added.
    const bool atBlank = text.compare(received.size(), piece.size() + 1, piece + " ") == 0;
    received += piece + (atBlank ? " " : "");
  }
  EXPECT_EQ(received, text);
  EXPECT_TRUE(Client->HasLine(":" + std::string(Nick) + "!user@localhost JOIN #" + std::string(49, 'r')));
}

TEST_F(LongLinesTest, ALongMessageWhileNoClientIsConnectedIsKeptWholeWithItsStamps) {
  ConnectClient();
  SignOn();
  ASSERT_NO_FATAL_FAILURE(ClientQuit());
  ASSERT_TRUE(support::Irc().Playback().Empty());
  std::string text;
  for (int i = 0; text.size() < 1000; ++i) text += "w" + std::to_string(i) + " ";
  text.pop_back();
  Toc->SendImIn("bob", false, text);
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().Playback().Count() >= 5; }));

  Client = std::make_unique<support::TIrcTestClient>();
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  ASSERT_TRUE(Client->Register(Nick));
  ASSERT_TRUE(Client->WaitForLine(Notice("End of playback.")));
  const std::string prefix = BuddyPrivmsg("bob", "");
  std::string received;
  for (const std::string& line : Client->Lines()) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // Measured with the full stamp: 255 bytes less CR LF, 44 of prefix and 17 of stamp leave 192
    // for text.
    EXPECT_LE(line.size() + 2, 255u);
    const std::string stamped = WithoutStampTimes(line);
    ASSERT_EQ(stamped.substr(stamped.size() - 10), " [Recvd:T]") << line;
    // The text has blanks throughout, so each cut falls on one and drops it; one goes back between
    // pieces, but not before the first.
    received += (received.empty() ? "" : " ") + stamped.substr(prefix.size(), stamped.size() - 10 - prefix.size());
  }
  EXPECT_EQ(received, text);
}

class TrayAlertTest : public GatewayTest {
 protected:
  TrayAlertTest() { Options.SystrayAlerts = "1"; }
};

TEST_F(TrayAlertTest, WithSystrayAlertsCheckedTheTopicRaisesATrayAlert) {
  ConnectClient();
  // Drops the requests made while connecting, so that the single alert counted below is the one
  // from ShowTopic.
  Gateway->ClearRequests();
  support::Bridge().ShowTopic("Somewhere");
  const auto alerts = Gateway->RequestsNamed("systraySetAlert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].Text, "Pelmo-TOC - Somewhere");
}

}  // namespace
}  // namespace irctest
