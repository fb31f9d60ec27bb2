// The version text and the IRC server's text, unscrambled afresh for each use.

#include "gateway/page_texts.h"
#include "gateway/shell.h"

namespace gateway {

std::string VersionText() { return PluginVersionText(); }

std::string IrcServerText() { return IrcServerVersionText(); }

}  // namespace gateway
