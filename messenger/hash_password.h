#pragma once
// --hash-password: the ClientPassword line of the settings file for a password.

#include <string>

namespace messenger {

// "ClientPassword=" and the salted hash of password (a fresh random salt, the
// default iterations); false with error when the password is empty or the
// system's crypto fails.
bool HashPasswordSetting(const std::string& password, std::string& setting, std::string& error);

}  // namespace messenger
