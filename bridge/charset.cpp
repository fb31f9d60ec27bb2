// The crossing of text between the IRC client's charset and TOC's Windows-1252.

#include <algorithm>
#include <string>
#include <utility>

#include "bridge/bridge.h"
#include "state/charset.h"

namespace bridge {

std::string TBridge::ClientText(const std::string& text) const { return state::ToClientCharset(text, ClientCharset); }

std::string TBridge::ClientText(std::string&& text) const {
  // ASCII reads the same in Windows-1252 and in UTF-8.
  const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (ClientCharset != state::TCharset::Utf8 || std::all_of(text.begin(), text.end(), isAscii)) return std::move(text);
  return state::ToClientCharset(text, ClientCharset);
}

std::string TBridge::TocText(const std::string& text) const { return state::FromClientCharset(text, ClientCharset); }

}  // namespace bridge
