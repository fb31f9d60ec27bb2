// The IRC client's charset end to end: the recording client, the gateway in
// process and the scripted TOC server, with and without "Charset=UTF-8".

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/irc/gateway_fixture.h"

namespace irctest {
namespace {

struct TCharsetCase {
  const char* Name;
  std::optional<std::string> Charset;
  std::string SentIm;   // "café € ☺" typed in the client, as the TOC server reads it
  std::string ShownIm;  // "caf\xE9" from the TOC server, as the client reads it
  std::string Nick;     // the buddy "Jos\xE9" in the channel
  std::string Cafe;     // "Caf\xE9" as the client writes and reads it
};

void PrintTo(const TCharsetCase& c, std::ostream* out) { *out << c.Name; }

const TCharsetCase CharsetCases[] = {
    {"Utf8", "UTF-8", "toc_send_im bob \"caf\xE9 \x80 &#9786;\"", "caf\xC3\xA9", "Jos\xC3\xA9", "Caf\xC3\xA9"},
    {"None", std::nullopt, "toc_send_im bob \"caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA\"", "caf\xE9", "Jos\xE9", "Caf\xE9"},
};

class CharsetTest : public GatewayTest, public testing::WithParamInterface<TCharsetCase> {
 protected:
  CharsetTest() { Options.Charset = GetParam().Charset; }
};

TEST_P(CharsetTest, MessagesCrossInTheClientsCharsetOneWayAndWindows1252TheOther) {
  ConnectClient();
  SignOn();
  BuddyOnline("bob");

  Say({"PRIVMSG bob-AIM :caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA"});
  ASSERT_TRUE(Toc->WaitForCommand("toc_send_im"));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"), std::vector<std::string>{GetParam().SentIm});

  Toc->SendImIn("bob", false, "caf\xE9");
  EXPECT_TRUE(Client->WaitForLine(BuddyPrivmsg("bob", GetParam().ShownIm)));
}

TEST_P(CharsetTest, ABuddysNickIsInTheClientsCharsetAndStandsForTheBuddy) {
  ConnectClient();
  SignOn();
  Toc->SendUpdateBuddy("Jos\xE9", true, "1700000000", " O");
  ASSERT_TRUE(Client->WaitForLine(BuddyJoin(GetParam().Nick)));

  Say({"WHOIS " + GetParam().Nick + "-AIM", "PRIVMSG " + GetParam().Nick + "-AIM :hi"});
  EXPECT_TRUE(Client->HasLine(":PelmoTOC 311 alice " + GetParam().Nick + "-AIM " + GetParam().Nick +
                              " aim.toc.gateway * :AIM Buddy"));
  ASSERT_TRUE(Toc->WaitForCommand("toc_send_im"));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_send_im"), std::vector<std::string>{"toc_send_im jos\xE9 \"hi\""});
}

TEST_P(CharsetTest, ARoomsNameMembersAndMessagesCrossLikeAnyOtherText) {
  Toc->AddChatRoom("Caf\xE9 Bar", "12", {"Jos\xE9"});
  ConnectClient();
  SignOn();
  const std::string cafe = GetParam().Cafe;
  const std::string channel = "#" + cafe + "_Bar";
  Say({"JOIN " + channel});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_join"), std::vector<std::string>{"toc_chat_join 4 \"Caf\xE9 Bar\""});
  ASSERT_TRUE(Client->WaitForLine(":PelmoTOC 353 alice = " + channel + " :alice " + GetParam().Nick + "-AIM"));
  EXPECT_TRUE(Client->HasLine(":PelmoTOC 332 alice " + channel + " :" + cafe + " Bar"));

  Say({"PRIVMSG " + channel + " :" + cafe});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_send"), std::vector<std::string>{"toc_chat_send 12 \"Caf\xE9\""});
  Toc->SendChatIn("12", "Jos\xE9", false, "<b>Caf\xE9</b>");
  EXPECT_TRUE(Client->WaitForLine(":" + GetParam().Nick + "-AIM!" + GetParam().Nick + "@aim.toc.gateway PRIVMSG " +
                                  channel + " :" + cafe));
}

INSTANTIATE_TEST_SUITE_P(Charsets, CharsetTest, testing::ValuesIn(CharsetCases),
                         [](const testing::TestParamInfo<TCharsetCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace irctest
