#pragma once
// The plugin's and the page's texts, each unscrambled afresh on every call
// (the scrambled bytes live in page_texts.cpp, made by tools/scramble_texts.py).

#include <string>

namespace gateway {

// The plugin object's three information texts and its version text.
std::string PluginInfoText1();
std::string PluginVersionText();
std::string PluginInfoText2();
std::string PluginInfoText3();

// The page's name, its first text, and the two texts that begin its second text.
std::string PageNameText();
std::string PageFirstText();
std::string PageSecondTextStart();
std::string PageSecondTextVersion();

// The IRC server's second text in its version reply.
std::string IrcServerVersionText();

}  // namespace gateway
