// Profiles: WHOIS of a buddy shows the page the server's GOTO_URL names,
// fetched over HTTP from the TOC server's host and port within its bounds;
// and the user's own profile, given at every sign-on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"
#include "toc/http_fetch.h"

namespace toctest {
namespace {

// Compared with whole lines, both to wait for the end of a WHOIS and to cut its lines out, so nick
// and buddy here must match the ones the session uses.
constexpr char WhoisEnd[] = ":PelmoTOC 318 alice bob-AIM :End";

std::string ProfileLine(const std::string& text) { return ":PelmoTOC 320 alice bob-AIM :" + text; }

// The lines from the WHOIS's 311 to its end.
std::vector<std::string> WhoisLines(const support::TIrcTestClient& client) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : client.Lines()) {
    if (line.find(" 311 alice ") != std::string::npos) inside = true;
    if (inside) lines.push_back(line);
    // The check follows the push, so the end line is the last one returned. An end line with no
    // 311 before it stops the loop with an empty list.
    if (line == WhoisEnd) break;
  }
  return lines;
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Bob goes online before the sign-on, so his join arrives during it. SetUp waits for that join
    // before clearing the lines; cleared earlier, the join could still land among the lines a test
    // looks at.
    Session.Server().SetBuddyOnline("bob", "1700000000", " O");
    ASSERT_TRUE(Session.SignOn());
    ASSERT_TRUE(Session.Client().WaitForLine(BuddyJoin("bob")));
    Session.Client().ClearLines();
  }
  // WHOIS bob-AIM, up to its end; the ms it took.
  std::uint32_t Whois() {
    const std::uint32_t start = platform::GetTickCount();
    Session.Client().SendLine("WHOIS bob-AIM");
    // 60000 ms leaves room for the 15-second bounds tested below. EXPECT and not ASSERT, since
    // gtest's ASSERT macros return without a value and this method has to return one.
    EXPECT_TRUE(Session.Client().WaitForLine(WhoisEnd, 60000));
    return platform::GetTickCount() - start;
  }

  TTocSession Session;
};

TEST_F(ProfileTest, WhoisOfABuddyShowsTheProfilePageAsTextBeforeItsEnd) {
  auto& server = Session.Server();
  server.SetProfile("bob", "<FONT COLOR=\"#FF0000\">Hi, I'm <B>Bob</B></FONT><BR>I like &amp; collect<BR><BR>retro games");
  Whois();
  const std::vector<std::string> lines = WhoisLines(Session.Client());
  // The eight are 311, one line not looked at here, 317, the user name, three lines of text and
  // the end.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[2].find(" 317 alice bob-AIM "), std::string::npos);
  // Tags vanish, &amp; becomes &, and <BR> ends a line. The doubled <BR> before "retro games"
  // leaves no empty line behind.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
            (std::vector<std::string>{ProfileLine("Username : bob"), ProfileLine("Hi, I'm Bob"),
                                      ProfileLine("I like & collect"), ProfileLine("retro games"), WhoisEnd}));
  // Asked of the TOC server itself, at the path its GOTO_URL gave.
  EXPECT_EQ(server.CommandsStartingWith("toc_get_info"), std::vector<std::string>{"toc_get_info bob"});
  ASSERT_EQ(server.HttpRequests().size(), 1u);
  // The Host header carries the TOC port, which shows that the page was asked of the same host and
  // port as the session.
  EXPECT_EQ(server.HttpRequests()[0], "GET /info?user=bob HTTP/1.0\r\nHost: 127.0.0.1:" +
                                          std::to_string(Session.TocPort()) + "\r\nConnection: close");
}

TEST_F(ProfileTest, APageThatCannotBeHadEndsTheWhoisWithWhy) {
  auto& server = Session.Server();
  server.SetHttpAnswer("HTTP/1.0 404 Not Found\r\n\r\nnothing");
  Whois();
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("No profile: the server answered \"HTTP/1.0 404 Not Found\"")));

  // Larger than the bound: refused, whatever it would have said.
  Session.Client().ClearLines();
  // The body alone is as long as the limit, so its 19 bytes of status line and blank line take the
  // whole answer past it.
  server.SetHttpAnswer("HTTP/1.0 200 OK\r\n\r\n" + std::string(toc::THttpFetch::AnswerLimit, 'x'));
  Whois();
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("No profile: the page is larger than 64 KiB")));

  // A page that never comes: the WHOIS ends at the time bound.
  Session.Client().ClearLines();
  server.SetHttpSilent(true);
  const std::uint32_t took = Whois();
  // The wait has to last the full 15 seconds and end within one second more; an early end would
  // mean the page was given up too soon.
  EXPECT_GE(took, 15000u);
  EXPECT_LT(took, 16000u);
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("No profile: the page did not arrive in time")));

  // ERROR 901 instead of a GOTO_URL.
  Session.Client().ClearLines();
  // With the server's own GOTO_URL switched off, the scripted ERROR is what answers toc_get_info.
  // HTTP is still silent from the step before, but no page is asked for here.
  server.AnswerProfiles(false);
  server.ReplyTo("toc_get_info", {"ERROR:901:bob"});
  Whois();
  // One 320 line means the reason stands alone, without the "Username" line that a profile starts
  // with.
  EXPECT_EQ(Session.Client().CountContaining(" 320 alice "), 1u);
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("No profile: not currently available")));
  EXPECT_EQ(Session.Client().CountContaining("User not currently available"), 0u);
}

TEST_F(ProfileTest, ALateAnswerIsNotTakenForTheNextBuddysProfile) {
  auto& server = Session.Server();
  server.AnswerProfiles(false);
  const std::uint32_t took = Whois();
  EXPECT_GE(took, 15000u);
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("No profile: the server did not answer in time")));
  server.SetProfile("bob", "bob's own page");
  // The first one's answer comes late, right before the second one's.
  server.ReplyTo("toc_get_info", {"GOTO_URL:TIC:info?user=somebodyelse"});
  // With both answers on, a single toc_get_info draws the foreign GOTO_URL first and bob's second.
  // Taking the first one that comes would show the wrong page under bob's name.
  server.AnswerProfiles(true);
  Session.Client().ClearLines();
  Whois();
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("Username : bob")));
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("bob's own page")));
  EXPECT_EQ(Session.Client().CountContaining("somebodyelse"), 0u);
}

TEST_F(ProfileTest, ASignOffDuringTheFetchEndsTheWhois) {
  auto& server = Session.Server();
  server.SetHttpSilent(true);
  Session.Client().SendLine("WHOIS bob-AIM");
  // Once the HTTP request is recorded, the fetch is under way and, with a silent server, cannot
  // finish. Typed sooner, DISCONNECT could come before the fetch and test something else.
  ASSERT_TRUE(server.WaitFor([&] { return !server.HttpRequests().empty(); }));
  Session.Type("DISCONNECT");
  ASSERT_TRUE(Session.Client().WaitForLine(WhoisEnd));
  EXPECT_TRUE(Session.Client().HasLine(ProfileLine("No profile: the connection to AIM has closed")));
}

TEST(Profile, TheUsersOwnIsGivenAtEverySignOnBeforeInitDone) {
  support::TGatewayOptions options;
  // The braces are there for the escaping: they cross the wire as \{ and \}, and the server has to
  // end up with the plain text again.
  options.Profile = "<B>Joe</B> here {x}";
  TTocSession session(options);
  auto& server = session.Server();
  for (int signOn = 0; signOn < 2; ++signOn) {
    // Without this the second round would find the first round's commands and pass even if the
    // profile were given just once.
    server.ClearRecords();
    ASSERT_TRUE(session.SignOn());
    ASSERT_TRUE(server.WaitForCommand("toc_init_done", 10000));
    const auto& commands = server.Commands();
    const auto info = std::find(commands.begin(), commands.end(), "toc_set_info \"<B>Joe</B> here \\{x\\}\"");
    ASSERT_NE(info, commands.end()) << signOn;
    EXPECT_LT(info - commands.begin(), std::find(commands.begin(), commands.end(), "toc_init_done") - commands.begin());
    EXPECT_EQ(server.Info(), "<B>Joe</B> here {x}");
    session.Type("DISCONNECT");
    ASSERT_TRUE(server.WaitForDisconnect());
  }
}

TEST(HttpFetch, PathsComeFromTheServersUrlAndAnswersAreRead) {
  // An empty Path means the URL is refused. A blank would break up the request line, and CR LF
  // would end it and begin a header of the URL's choosing.
  const struct {
    const char* Url;
    const char* Path;
  } paths[] = {
      {"info?user=bob", "/info?user=bob"},
      {"/info?user=bob", "/info?user=bob"},
      // An absolute URL keeps only its path: the page is asked of the TOC server alone.
      {"http://elsewhere.example:80/info?x=1", "/info?x=1"},
      {"http://elsewhere.example", "/"},
      {"info?a=b c", ""},
      {"info\r\nHost: x", ""},
      {"info\x7F", ""},
  };
  for (const auto& row : paths) EXPECT_EQ(toc::FetchPath(row.Url), row.Path) << row.Url;

  // Bare LF line ends are read like CR LF, a 200 without a blank line counts as an empty body, and
  // a redirect is a failure, not something to follow.
  const struct {
    std::string Answer;
    bool Ok;
    std::string Body;
  } answers[] = {
      {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<b>hi</b>", true, "<b>hi</b>"},
      {"HTTP/1.1 200 OK\n\nbody", true, "body"},
      {"HTTP/1.0 200 OK\r\n", true, ""},
      {"HTTP/1.0 302 Found\r\nLocation: x\r\n\r\n", false, ""},
      {"HTTP/1.0 2000 OK\r\n\r\nx", true, "x"},
      {"garbage", false, ""},
      {"", false, ""},
  };
  for (const auto& row : answers) {
    std::string body;
    EXPECT_EQ(toc::HttpBody(row.Answer, body), row.Ok) << row.Answer;
    // What HttpBody leaves in body after a failure is not pinned down, so callers should not use
    // it then.
    if (row.Ok) {
      EXPECT_EQ(body, row.Body) << row.Answer;
    }
  }
}

}  // namespace
}  // namespace toctest
