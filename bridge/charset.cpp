// The crossing of text between the IRC client's charset and TOC's Windows-1252.

#include <string>

#include "bridge/bridge.h"
#include "state/charset.h"

namespace bridge {

std::string TBridge::ClientText(const std::string& text) const { return state::ToClientCharset(text, ClientCharset); }

std::string TBridge::TocText(const std::string& text) const { return state::FromClientCharset(text, ClientCharset); }

std::string TBridge::ClientName(const std::string& screenName) const { return ClientText(screenName); }

std::string TBridge::TocName(const std::string& nick) const { return TocText(nick); }

}  // namespace bridge
