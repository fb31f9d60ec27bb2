#pragma once
// The IRC nick that stands for an AIM screen name. A screen name may hold
// blanks and bytes that no IRC nick can (the server sends whatever it has),
// and both end up in the prefix of a line: ":" + nick + "-AIM!" + nick + "@host".

#include <cstddef>
#include <string>
#include <string_view>

namespace state {

// The nick of a screen name, without the "-AIM" that follows it, in TOC's
// Windows-1252 as the name is: blanks left out; letters (those of
// Windows-1252 above ASCII too), digits and the nick's own marks
// - [ ] \ ` _ ^ { | } kept; every other byte (controls, ! @ : , . # and the
// signs above 127 among them) replaced by "_", as is a leading "-". A name
// with nothing left gives "_".
// Names that are one user (SameScreenName) give nicks with one IrcNickKey.
std::string IrcNickFromScreenName(std::string_view screenName);

// nick (Windows-1252) cut to its first characters that take at most width
// bytes in UTF-8, so that it fits the client's NICKLEN in either charset.
std::string CutNick(std::string_view nick, std::size_t width);

// The form in which IRC compares nicks: A-Z lowered, and [ ] \ ~ taken as
// { } | ^ (the RFC 1459 case mapping, which a client assumes unless told).
std::string IrcNickKey(std::string_view nick);

}  // namespace state
