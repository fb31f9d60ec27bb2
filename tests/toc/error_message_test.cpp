// ERROR through the scripted server: the notice with its text, 901's line in
// the buddy's conversation, and the sign-on failures that close the connection.

#include <gtest/gtest.h>

#include <string>

#include "gateway/shell.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

struct TErrorCase {
  std::string Message;
  std::string Notice;
  bool Closes;
};

TEST(Error, ShowsTheCodeTextAndClosesOnSignonFailures) {
  const TErrorCase cases[] = {
      {"ERROR:901:bob", "TOC Error: [ERROR: 901:bob] Not currently available.", false},
      {"ERROR:903", "TOC Error: [ERROR: 903] A message has been dropped, you are exceeding the server speed limit", false},
      {"ERROR:904:x", "TOC Error: [ERROR: 904:x] ", false},
      {"ERROR:979", "TOC Error: [ERROR: 979] Failure unknown", false},
      {"ERROR:980", "TOC Error: [ERROR: 980] Incorrect name and/or password.", true},
      {"ERROR:983",
       "TOC Error: [ERROR: 983] You have been connecting and disconnecting too frequently.  Please wait at least 10 "
       "minutes and try again.",
       true},
      {"ERROR:989", "TOC Error: [ERROR: 989] An unknown signon error has occured.", true},
      {"ERROR:999", "TOC Error: [ERROR: 999] ", true},
      // Characters 7 to 9 that are no number: a code without text, which closes nothing.
      {"ERROR:abc", "TOC Error: [ERROR: abc] ", false},
      {"ERROR:98", "TOC Error: [ERROR: 98] ", false},
      {"ERROR:", "TOC Error: [ERROR: ] ", false},
  };
  for (const TErrorCase& c : cases) {
    TTocSession session;
    ASSERT_TRUE(session.Connect()) << c.Message;
    session.Server().SendMessage(c.Message);
    ASSERT_TRUE(session.Client().WaitForLine(Notice(c.Notice))) << c.Message;
    if (c.Closes) {
      EXPECT_TRUE(session.Client().WaitForLineContaining(Notice("Disconnected: "))) << c.Message;
      EXPECT_TRUE(session.Server().WaitForDisconnect()) << c.Message;
      EXPECT_FALSE(support::Shell().TocSocket->Active()) << c.Message;
    } else {
      ASSERT_TRUE(session.Sync()) << c.Message;
      EXPECT_TRUE(support::Shell().TocSocket->Connected()) << c.Message;
      EXPECT_EQ(session.Client().CountContaining("Disconnected: "), 0u) << c.Message;
    }
  }
}

TEST(Error, NotAvailableShowsInTheBuddysConversation) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  session.Client().ClearLines();
  session.Server().SendError("901", "Bob Smith");
  ASSERT_TRUE(session.Sync());
  const auto& lines = session.Client().Lines();
  const std::int32_t notice = session.Client().IndexOf(Notice("TOC Error: [ERROR: 901:Bob Smith] Not currently available."));
  const std::int32_t line = session.Client().IndexOf(
      BuddyMessage("BobSmith", "PelmoTOC: User not currently available (user offline?)"));
  ASSERT_GE(notice, 0);
  ASSERT_GE(line, 0);
  EXPECT_LT(notice, line);
  EXPECT_EQ(lines.size(), 3u);  // the notice, the line, the sync report
}

}  // namespace
}  // namespace toctest
