// HandleTocMessage's dispatch: exact prefixes, and the report of unknown messages.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"
#include "toc/messages.h"

namespace toctest {
namespace {

// Both ends of the range are covered: space and 127 pass as they are, while 128 becomes "<128>".
// The NUL case gives its length, 3, or the string would be empty.
TEST(PrintableText, ShowsBytesOutside32To127AsTheirNumbers) {
  const struct {
    std::string Bytes;
    std::string Text;
  } cases[] = {
      {"plain text ~", "plain text ~"},
      {"a\tb", "a<9>b"},
      {std::string("\0\r\n", 3), "<0><13><10>"},
      {"\x7F\x80\xFF", "\x7F<128><255>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(toc::PrintableText(c.Bytes), c.Text);
}

TEST(TocMessages, UnknownMessageIsReportedWithItsFrame) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  const std::string message = "ADMIN_NICK_STATUS:bob:hi\tthere\xE9";
  server.SendMessage(message);
  // Size counts the bytes as sent, 31 here, not the longer text in which the tab shows as "<9>"
  // and 0xE9 as "<233>". The sequence number is the server's own for the frame it sent last, so it
  // is read after SendMessage.
  const std::string report = "Recieved unknown frame: SEQ: " + std::to_string(server.LastSequence()) +
                             " Type: 2 Size: " + std::to_string(message.size()) +
                             " Data:\"ADMIN_NICK_STATUS:bob:hi<9>there<233>\"";
  EXPECT_TRUE(session.Client().WaitForLine(Notice(report)));
}

TEST(TocMessages, PrefixesAreExactAndCaseSensitive) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  server.SendMessage("update_buddy:bob:T:0:1:0: O");  // not ours: reported
  server.SendMessage("NICK");                          // no colon: reported
  server.SendMessage("PAUSED");                        // "PAUSE" on its five characters
  // All three messages must be handled before the checks, since the first of them expects that
  // nothing changed.
  ASSERT_TRUE(session.Sync());
  // Still -1: the lower-case message was reported and did not touch the buddy list.
  EXPECT_EQ(support::Buddies().BuddyLast, -1);
  EXPECT_EQ(session.Client().CountContaining("Data:\"update_buddy:bob:T:0:1:0: O\""), 1u);
  EXPECT_EQ(session.Client().CountContaining("Data:\"NICK\""), 1u);
  EXPECT_TRUE(session.Client().HasLine(Notice("Got server PAUSE, storing TOC data and waiting for SIGN_ON...")));
  EXPECT_TRUE(support::Toc().Paused());
}

}  // namespace
}  // namespace toctest
