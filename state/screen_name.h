#pragma once
// AIM compares screen names without blanks and without regard to ASCII case:
// "Bob Smith", "bobsmith" and "BOB SMITH" are one user.

#include <string>
#include <string_view>

namespace state {

// The form the TOC server takes in its commands: blanks removed, A-Z lowered.
std::string NormalizeScreenName(std::string_view name);
// Whether two screen names name the same user.
bool SameScreenName(std::string_view a, std::string_view b);

}  // namespace state
