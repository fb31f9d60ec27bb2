// Quoting, roasting and name normalising of the TOC commands.

#include <gtest/gtest.h>

#include <string>

#include "platform/socket.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/toc_session.h"
#include "toc/commands.h"
#include "toc/toc_connection.h"

namespace {

struct TTextCase {
  std::string Input;
  std::string Expected;
};

TEST(TocQuote, EscapesExactlyTheNineSpecialCharacters) {
  const TTextCase cases[] = {
      {"", "\"\""},
      {"a\"b", "\"a\\\"b\""},
      {"{x}", "\"\\{x\\}\""},
      {"${}[]()\"\\", "\"\\$\\{\\}\\[\\]\\(\\)\\\"\\\\\""},
      // Control characters and bytes above 127 pass unchanged.
      {"a\nb\tc\xE9\xFF", "\"a\nb\tc\xE9\xFF\""},
      {std::string("a\0b", 3), std::string("\"a\0b\"", 5)},
      {"hello, world!", "\"hello, world!\""},
  };
  for (const TTextCase& c : cases) EXPECT_EQ(toc::TocQuote(c.Input), c.Expected) << c.Input;
}

TEST(TocQuote, KeepsLongTextWhole) {
  const std::string text(300, 'x');
  EXPECT_EQ(toc::TocQuote(text), "\"" + text + "\"");
  const std::string braces = std::string(150, '{') + std::string(150, 'y');
  EXPECT_EQ(toc::TocQuote(braces).size(), 2u + 300u + 150u);
}

TEST(RoastPassword, XorsWithTheRoastingStringInUpperCaseHex) {
  const TTextCase cases[] = {
      {"", "0x"},
      {"a", "0x35"},                         // 'a' ^ 'T'
      {"password", "0x2408105C23001130"},    // eighth character uses 'T' again
      {"Tic/TocT", "0x0000000000000000"},    // the key itself, turning over after 7
      {"\xFF", "0xAB"},
      {"a b", "0x354901"},
  };
  for (const TTextCase& c : cases) EXPECT_EQ(toc::RoastPassword(c.Input), c.Expected) << c.Input;
  EXPECT_EQ(toc::RoastPassword("password").size(), 18u);
}

TEST(NormalizeName, LowersOnlyAsciiLetters) {
  const TTextCase cases[] = {
      {"JoeUser", "joeuser"},
      {"Joe User 42", "joe user 42"},
      {"\xC9T\xE9", "\xC9t\xE9"},
      {"", ""},
  };
  for (const TTextCase& c : cases) EXPECT_EQ(toc::NormalizeName(c.Input), c.Expected) << c.Input;
}

TEST(TocConnection, HandlesTheSocketsEventsWhileItLives) {
  platform::TClientSocket socket(nullptr);
  {
    toc::TTocConnection connection(socket);
    EXPECT_TRUE(socket.OnConnect && socket.OnRead && socket.OnDisconnect && socket.OnError);
  }
  // The socket's owner frees it later: no handler may reach the freed connection.
  EXPECT_FALSE(socket.OnConnect || socket.OnRead || socket.OnDisconnect || socket.OnError);
}

TEST(ConnectedName, FallsBackToTheSignonName) {
  toctest::TTocSession session;
  ASSERT_TRUE(session.Connect("MyName", "pw"));
  EXPECT_EQ(support::Toc().ConnectedName(), "myname");
  session.Server().SendSignOn();
  session.Server().SendNick("My Name");
  ASSERT_TRUE(session.Sync());
  EXPECT_EQ(support::Toc().ConnectedName(), "My Name");
}

}  // namespace
