#pragma once
// TOC commands: quoting, the password roasting, and the sign-on reply.

#include <string>

namespace toc {

inline constexpr char AuthorizerHost[] = "login.oscar.aol.com";

std::string TocQuote(const std::string& text);
std::string RoastPassword(const std::string& password);
std::string NormalizeName(const std::string& name);
// Answers each sign-on frame of the server.
void SendSignonReply();

}  // namespace toc
