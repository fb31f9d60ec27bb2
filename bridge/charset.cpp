// The crossing of text between the IRC client's charset and TOC's Windows-1252.

#include <string>

#include "bridge/bridge.h"
#include "state/charset.h"

namespace bridge {

std::string TBridge::ClientText(const std::string& text) const { return state::ToClientCharset(text, ClientCharset); }

std::string TBridge::TocText(const std::string& text) const { return state::FromClientCharset(text, ClientCharset); }

}  // namespace bridge
