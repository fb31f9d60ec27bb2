// Times the buddy table and the text conversion at the sizes the gateway can
// meet: a 100,000-entry table and a 64 KiB message (also for a UTF-8 client).
// Prints figures only.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "state/gateway_state.h"
#include "state/html_to_text.h"

namespace {

constexpr std::int32_t kBuddies = 100000;
constexpr std::size_t kMessageSize = 64 * 1024;

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void FillTable(state::TBuddyList& table) {
  table.DeleteAllBuddies();
  for (std::int32_t i = 0; i < kBuddies; ++i) {
    table.AppendBuddyEntry("buddy" + std::to_string(i), "0", "1700000000", "0", " O", false);
  }
}

std::string Repeat(const std::function<std::string(std::size_t)>& piece) {
  std::string text;
  for (std::size_t i = 0; text.size() < kMessageSize; ++i) text += piece(i);
  return text;
}

void TimeConversion(const char* name, const std::string& html, state::TCharset charset = state::TCharset::None) {
  std::size_t out = 0;
  const double ms = Milliseconds([&] { out = state::HtmlToText(html, charset).size(); });
  std::printf("HtmlToText %-34s %7zu bytes -> %7zu: %9.3f ms\n", name, html.size(), out, ms);
}

}  // namespace

int main() {
  state::TBuddyList table;
  FillTable(table);
  std::int32_t found = 0;
  const double findLast = Milliseconds([&] { found = table.FindBuddy("BUDDY99999"); });
  std::printf("FindBuddy, last of %d entries (index %d): %9.3f ms\n", kBuddies, found, findLast);
  const double findNone = Milliseconds([&] { found = table.FindBuddy("nobody"); });
  std::printf("FindBuddy, missing name among %d (%d):     %9.3f ms\n", kBuddies, found, findNone);
  const double empty = Milliseconds([&] { table.DeleteAllBuddies(); });
  std::printf("Emptying %d entries:                        %9.3f ms\n", kBuddies, empty);

  TimeConversion("formatted text", "<HTML><BODY BGCOLOR=\"#ffffff\">" + Repeat([](std::size_t) {
    return std::string("<FONT FACE=\"Arial\" SIZE=2>Hello &amp; good<BR>day</FONT> <p>a  b</p> ");
  }) + "</BODY></HTML>");
  TimeConversion("all tags different", Repeat([](std::size_t i) {
    return "<a href=\"http://x/" + std::to_string(i) + "\">x</a> ";
  }));
  TimeConversion("all paragraph tags different", Repeat([](std::size_t i) {
    return "<p id=" + std::to_string(i) + ">x";
  }));
  TimeConversion("unclosed marks", std::string(kMessageSize, '<'));
  TimeConversion("entities", Repeat([](std::size_t) { return std::string("&amp;lt;&eacute;&nbsp;"); }));
  const std::string numeric = Repeat([](std::size_t) { return std::string("caf\xE9 &#8364;&#x263A;&#99999999;&#"); });
  TimeConversion("numeric entities", numeric);
  TimeConversion("numeric entities, UTF-8 client", numeric, state::TCharset::Utf8);
  // Every round cuts into the longer tag that holds the next one.
  std::string head;
  std::string chain;
  for (std::size_t i = 0; head.size() + chain.size() < kMessageSize; ++i) {
    head += "<b" + std::to_string(i) + ">";
    chain += "<a<b" + std::to_string(i) + ">";
  }
  const std::string nested = head + chain;
  TimeConversion("tags inside tags, worst case", nested);

  table.DeleteAllBuddies();
  return 0;
}
