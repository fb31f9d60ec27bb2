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

// Whether text is well-formed UTF-8: no stray continuation, no sequence cut
// short, no overlong form, surrogate or value past U+10FFFF.
bool IsUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t count = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      count = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      count = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      count = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      count = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (i + count > text.size()) return false;
    for (std::size_t k = 1; k < count; ++k) {
      const unsigned char next = byte(i + k);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += count;
  }
  return true;
}

TEST_F(GatewayTest, WithoutACharsetALongMessageIsNeverCutInsideAFourByteCharacter) {
  ConnectClient();
  SignOn();
  // "toc_send_im bob " leaves room for 2029 bytes of text: the emoji's four
  // bytes straddle that end at each of their places in turn.
  const std::string emoji = "\xF0\x9F\x98\x80";
  std::vector<std::string> texts;
  std::string burst;
  for (std::size_t before = 2025; before <= 2029; ++before) {
    texts.push_back(std::string(before, 'a') + emoji + std::string(10, 'b'));
    burst += "PRIVMSG bob-AIM :" + texts.back() + "\r\n";
  }
  Client->SendRaw(burst);
  ASSERT_TRUE(Toc->WaitFor([&] { return Toc->DeliveredIms().size() >= 2 * texts.size(); }, 600000));
  const std::vector<std::string>& ims = Toc->DeliveredIms();
  ASSERT_EQ(ims.size(), 2 * texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string prefix = "toc_send_im bob ";
    const std::string first = support::TScriptedTocServer::Unquote(ims[2 * i].substr(prefix.size()));
    const std::string second = support::TScriptedTocServer::Unquote(ims[2 * i + 1].substr(prefix.size()));
    EXPECT_TRUE(IsUtf8(first));
    EXPECT_TRUE(IsUtf8(second));
    EXPECT_EQ(first + second, texts[i]);
    // Cut right after the emoji when it fits whole, before it otherwise.
    EXPECT_EQ(first.size(), i == 0 ? 2029u : 2025u + i) << first.substr(2020);
  }
}

class Utf8ClientTest : public GatewayTest {
 protected:
  Utf8ClientTest() { Options.Charset = "UTF-8"; }
};

TEST_F(Utf8ClientTest, TheEuroSignInARoomsNameAndInNoticesReachesTheClientAsUtf8) {
  const std::string euro = "\xE2\x82\xAC";
  Toc->AddChatRoom("\x80 Club", "77", {"bob"});
  ConnectClient();
  SignOn();
  Toc->SendChatInvite("\x80 Club", "77", "bob", "costs 5\x80");
  const std::string channel = "#" + euro + "_Club";
  ASSERT_TRUE(Client->WaitForLine(BuddyPrefix("bob") + " INVITE alice :" + channel));
  ASSERT_TRUE(Client->WaitForLine(Notice("bob invites you to the chat room \"" + euro + " Club\": costs 5" + euro +
                                         ". Type /JOIN " + channel + " to accept.")));
  Say({"JOIN " + channel});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_accept"), std::vector<std::string>{"toc_chat_accept 77"});
  ASSERT_TRUE(Client->WaitForLine(":PelmoTOC 332 alice " + channel + " :" + euro + " Club"));

  // The text of a message the server dropped comes back in the notice.
  Say({"PRIVMSG bob-AIM :that is 5" + euro});
  ASSERT_TRUE(Toc->WaitForCommand("toc_send_im bob \"that is 5\x80\""));
  Toc->SendError("903");
  ASSERT_TRUE(Client->WaitForLine(Notice("The server dropped a message: you are exceeding its rate limit. The last "
                                         "one sent was to bob: \"that is 5" + euro + "\"")));
  for (const std::string& line : Client->Lines()) EXPECT_TRUE(IsUtf8(line)) << line;
}

}  // namespace
}  // namespace irctest
