#pragma once
// AIM compares screen names without blanks and without regard to ASCII case:
// "Bob Smith", "bobsmith" and "BOB SMITH" are one user.

#include <string>
#include <string_view>
#include <vector>

namespace state {

// The form the TOC server takes in its commands: blanks removed, A-Z lowered.
std::string NormalizeScreenName(std::string_view name);
// Whether normal is NormalizeScreenName(name), without making the latter.
bool IsNormalFormOf(std::string_view normal, std::string_view name);
// Whether two screen names name the same user.
bool SameScreenName(std::string_view a, std::string_view b);
// The names of a list as typed: the words between blanks, empty ones left out.
std::vector<std::string> SplitNames(std::string_view list);
// The names joined by single blanks.
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace state
