/*
 * Builds the exact IRC lines that tests expect, takes the varying times out of received ones, and
 * drives server, gateway and client through the steps tests share. SetUp starts the three parts; a
 * test then calls ConnectClient, SignOn if it needs the TOC side, and acts through Toc, Client or
 * the gateway's objects. The steps that provoke a reaction wait until it shows, so the next step
 * starts from a settled state.
 */
#include "tests/irc/gateway_fixture.h"

#include <cctype>

#include "platform/clock.h"
#include "tests/support/gateway_objects.h"

namespace irctest {

std::string BuddyPrefix(const std::string& name) { return ":" + name + "-AIM!" + name + "@" + Host; }
std::string BuddyJoin(const std::string& name) { return BuddyPrefix(name) + " JOIN #CONTACT_LIST"; }
std::string BuddyPart(const std::string& name) { return BuddyPrefix(name) + " PART #CONTACT_LIST"; }
std::string BuddyPrivmsg(const std::string& name, const std::string& text) {
  return BuddyPrefix(name) + " PRIVMSG " + Nick + " :" + text;
}
std::string BuddyAction(const std::string& name, const std::string& action) {
  // The octal escape ends after three digits; a hex escape would take the A and C of ACTION as
  // further digits.
  return BuddyPrefix(name) + " PRIVMSG #CONTACT_LIST :\001ACTION " + action + "\001";
}
std::string Notice(const std::string& text) { return ":PelmoTOC!PelmoTOC@localhost PRIVMSG #CONTACT_LIST :" + text; }
std::string Topic(const std::string& text) { return ":PelmoTOC TOPIC #CONTACT_LIST :" + text; }

bool IsTimeTag(const std::string& tag) {
  // A d stands for a digit and every other character for itself, which works because the fixed
  // text has no d. Only the form is checked, not the range of the numbers.
  static const std::string Form = "@time=dddd-dd-ddTdd:dd:dd.dddZ";
  if (tag.size() != Form.size()) return false;
  for (std::size_t i = 0; i < Form.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(tag[i])) != 0;
    if (Form[i] == 'd' ? !digit : tag[i] != Form[i]) return false;
  }
  return true;
}

std::string WithoutTimeTag(const std::string& entry) {
  const std::size_t blank = entry.find(' ');
  if (blank == std::string::npos || !IsTimeTag(entry.substr(0, blank))) return entry;
  return entry.substr(blank + 1);
}

std::string WithoutStampTimes(const std::string& line) {
  // By hand, not with std::regex: an optimised sanitizer build of it trips a
  // false maybe-uninitialized warning in the standard library.
  static const std::string Start = " [Recvd:";
  std::string result = WithoutTimeTag(line);
  // A replacement shortens the line behind at by seven characters and leaves at valid, so the
  // search can go on one character later: "hi [Recvd:20:34:56]" becomes "hi [Recvd:T]".
  for (std::size_t at = result.find(Start); at != std::string::npos; at = result.find(Start, at + 1)) {
    const std::size_t time = at + Start.size();
    if (result.size() < time + 9 || result[time + 8] != ']') continue;
    bool wellFormed = true;
    for (std::size_t i = 0; i < 8; ++i) {
      const char c = result[time + i];
      // Offsets 2 and 5 hold the colons of HH:MM:SS, the other six its digits.
      wellFormed = wellFormed && (i % 3 == 2 ? c == ':' : std::isdigit(static_cast<unsigned char>(c)) != 0);
    }
    if (wellFormed) result.replace(time, 8, "T");
  }
  return result;
}

void GatewayTest::SetUp() {
  // The gateway writes each line at once, so a small line can sit in the
  // kernel behind an unacknowledged one for a delayed ACK (up to 200 ms): the
  // test clock waits that long in real time before it jumps.
  platform::SetTestClockGrace(250);
  // The server comes first, since its port goes into Options, from which the gateway is built.
  Toc = std::make_unique<support::TScriptedTocServer>();
  Options.TocHost = "127.0.0.1";
  Options.TocPort = std::to_string(Toc->Port());
  Gateway = std::make_unique<support::TGatewayHarness>(Options);
  Client = std::make_unique<support::TIrcTestClient>();
}

void GatewayTest::TearDown() {
  // Reverse order of SetUp, so the gateway goes while the server it connects to still exists.
  Client.reset();
  Gateway.reset();
  Toc.reset();
}

void GatewayTest::ConnectClient(const std::string& nick) {
  ASSERT_TRUE(Client->Connect(Gateway->IrcPort()));
  if (nick.empty()) return;
  ASSERT_TRUE(Client->Register(nick));
  Client->ClearLines();
}

void GatewayTest::ClientLeft(const std::string& nick) {
  ConnectClient(nick);
  Client->Close();
  // Waits until the session has seen the close, so the next client does not meet the old one still
  // counted as connected.
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  Client = std::make_unique<support::TIrcTestClient>();
}

void GatewayTest::ClientQuit() {
  Client->SendLine("QUIT :later");
  ASSERT_TRUE(Client->WaitForDisconnect());
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
}

void GatewayTest::SignOn(const std::string& user, const std::string& password) {
  // The answer is scripted before CONNECT is typed, so it is ready when toc_signon arrives.
  Toc->ReplyTo("toc_signon", {"SIGN_ON:TOC1.0"});
  Client->SendLine("PRIVMSG #CONTACT_LIST :CONNECT " + user + " " + password);
  ASSERT_TRUE(Toc->WaitForCommand("toc_signon"));
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Toc().IsSignedOn(); }));
  // The sign-on completes 7000 ms later (test clock), so no timer waits behind the test.
  ASSERT_TRUE(Toc->WaitForCommand("toc_init_done", 10000));
  ASSERT_TRUE(Client->Sync());
  Client->ClearLines();
  Toc->ClearRecords();
}

void GatewayTest::BuddyOnline(const std::string& name, const std::string& userClass) {
  Toc->SendUpdateBuddy(name, true, "1700000000", userClass);
  ASSERT_TRUE(Client->WaitForLine(BuddyJoin(name)));
}

void GatewayTest::Say(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  ASSERT_TRUE(Client->SendAndSync(bytes));
}

}  // namespace irctest
