// IM_IN through the scripted server: the private message lines, and the automatic reply.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway/shell.h"
#include "tests/support/gateway_objects.h"
#include "tests/support/irc_test_client.h"
#include "tests/toc/toc_lines.h"
#include "tests/toc/toc_session.h"

namespace toctest {
namespace {

// One incoming IM and the private message lines the client should get for it, in order.
struct TImCase {
  const char* Name;
  bool AutoResponse;
  std::string Html;
  std::vector<std::string> Lines;
};

TEST(ImIn, GivesOnePrivateMessagePerLineOfText) {
  // The auto response mark goes on the first line only, a paragraph leaves a blank line between
  // its neighbours, and an empty message still gives one empty line.
  const TImCase cases[] = {
      {"one line", false, "hello", {"hello"}},
      {"html body", false, "<HTML><BODY BGCOLOR=\"#ffffff\">hi <B>you</B></BODY></HTML>", {"hi you"}},
      {"colons kept", false, "at 10:30: lunch", {"at 10:30: lunch"}},
      {"two line breaks", false, "a<br>b<BR>c", {"a", "b", "c"}},
      {"paragraph", false, "a<p>b", {"a", "", "b"}},
      {"action", false, "/me waves", {"\001ACTION waves\001"}},
      {"auto response", true, "gone<br>back soon", {"[auto response]: gone", "back soon"}},
      {"empty", false, "", {""}},
  };
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  for (const TImCase& c : cases) {
    // The cases share one session and one sender, so lines left from the case before would be
    // counted in this one.
    session.Client().ClearLines();
    session.Server().SendImIn("bob", c.AutoResponse, c.Html);
    ASSERT_TRUE(session.Sync()) << c.Name;
    EXPECT_EQ(MessagesFrom(session.Client().Lines(), "bob"), c.Lines) << c.Name;
  }
}

TEST(ImIn, MissingFieldsAndOddBytesDoNoHarm) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  auto& server = session.Server();
  // With nothing after the prefix this gives the empty line from "_" that is expected first below.
  server.SendMessage("IM_IN:");
  server.SendMessage("IM_IN:bob");
  // The length is given because the constructor would otherwise stop at the NUL: 12 bytes up to
  // the text, then a, NUL, b and 0xE9 make 16.
  server.SendMessage(std::string("IM_IN:bob:F:a\0b\xE9", 16));
  ASSERT_TRUE(session.Sync());
  // The IRC writer drops the NUL; the 8-bit byte passes.
  EXPECT_EQ(MessagesFrom(session.Client().Lines(), "bob"), (std::vector<std::string>{"ab\xE9"}));
  // "IM_IN:bob" has no colon after the name: no sender (the nick "_"), and "b" is what is left of the message.
  EXPECT_EQ(MessagesFrom(session.Client().Lines(), "_"), (std::vector<std::string>{"", "b"}));
}

TEST(ImIn, KeptWhileNoClientIsConnectedAndReplayedLineByLine) {
  TTocSession session;
  ASSERT_TRUE(session.Connect());
  session.Client().Close();
  // The gateway must have noticed the close before the IM comes, as it keeps messages only while
  // no client is connected. The playback is checked empty so that the count of 2 below comes from
  // this IM alone.
  ASSERT_TRUE(session.Gateway().RunUntil([] { return !support::Irc().ClientConnected(); }));
  ASSERT_TRUE(support::Irc().Playback().Empty());

  session.Server().SendImIn("bob", false, "first<br>second");
  ASSERT_TRUE(session.Gateway().RunUntil([] { return support::Irc().Playback().Count() >= 2; }));
  // The condition never holds, so this just runs the gateway 50 ms more, in which a surplus third
  // entry would turn up.
  session.Gateway().RunUntil([] { return false; }, 50);
  EXPECT_EQ(support::Irc().Playback().Count(), 2u);

  support::TIrcTestClient again;
  ASSERT_TRUE(again.Connect(session.Gateway().IrcPort()));
  ASSERT_TRUE(again.Register(UserNick));
  const std::vector<std::string> replayed = MessagesFrom(again.Lines(), "bob");
  ASSERT_EQ(replayed.size(), 2u);
  // rfind with position 0 tests for a prefix; what follows "[Recvd:" is left unchecked.
  EXPECT_EQ(replayed[0].rfind("first [Recvd:", 0), 0u) << replayed[0];
  EXPECT_EQ(replayed[1].rfind("second [Recvd:", 0), 0u) << replayed[1];
}

TEST(ImIn, OneAutomaticReplyPerFiveSecondsWhileAway) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  session.Client().SendLine("AWAY :gone fishing");
  ASSERT_TRUE(server.WaitForCommand("toc_set_away"));

  // The reply to bob starts the hold, and carol's IM falls within it. The hold is one for all
  // senders, not one for each buddy.
  server.SendImIn("bob", false, "one");
  server.SendImIn("carol", true, "two");
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im"),
            (std::vector<std::string>{"toc_send_im bob \"gone fishing\" \"auto\""}));

  // The limit of 6000 ms leaves room for the five seconds to run out.
  ASSERT_TRUE(session.Gateway().RunUntil([] { return !support::Toc().AutoReplyHeld(); }, 6000));
  // Marked as an automatic response like "two", and answered this time: it was the hold that kept
  // back the earlier reply, not the mark.
  server.SendImIn("carol", true, "three");
  ASSERT_TRUE(server.WaitForCommand("toc_send_im carol"));
  EXPECT_EQ(server.CommandsStartingWith("toc_send_im").back(),
            "toc_send_im carol \"gone fishing\" \"auto\"");
}

TEST(ImIn, NoAutomaticReplyWhileHere) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  session.Server().SendImIn("bob", false, "hi");
  // Without this the check for no command could pass merely because the IM had not been handled
  // yet.
  ASSERT_TRUE(session.Sync());
  EXPECT_TRUE(session.Server().CommandsStartingWith("toc_send_im").empty());
  // An IM that gets no reply does not start the hold either, so the first one after going away can
  // be answered at once.
  EXPECT_FALSE(support::Toc().AutoReplyHeld());
}

}  // namespace
}  // namespace toctest
