#pragma once
// The settings file's name and the TOC host it names by default.

namespace gateway {

inline constexpr char SettingsFileName[] = "PELMOTOC.INI";
inline constexpr char DefaultTocHost[] = "toc.oscar.aol.com";

}  // namespace gateway
