#pragma once
// The forms of TOC command arguments: quoting, the password roasting, the name.

#include <string>
#include <string_view>

namespace toc {

inline constexpr char AuthorizerHost[] = "login.oscar.aol.com";

std::string TocQuote(const std::string& text);
// Appends TocQuote(text) to out: a command built in one piece.
void AppendTocQuoted(std::string& out, std::string_view text);
std::string RoastPassword(const std::string& password);
std::string NormalizeName(const std::string& name);
// Overwrites a secret's bytes before it is emptied.
void WipeSecret(std::string& secret);

}  // namespace toc
