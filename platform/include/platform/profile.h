#pragma once
// Profile (INI) files with the behaviour of GetPrivateProfileStringA and
// WritePrivateProfileStringA that the settings need.

#include <string>

namespace platform {

// The value of key in section (names without regard to case); defaultValue when
// the file, the section or the key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName);

// Creates the file and the section when missing, replaces the key's value where
// it stands, keeps every other line. False when the file cannot be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& fileName);

}  // namespace platform
