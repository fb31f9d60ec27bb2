#include "messenger/hash_password.h"

#include "platform/password_hash.h"
#include "state/password_line.h"

namespace messenger {

bool HashPasswordSetting(const std::string& password, std::string& setting, std::string& error) {
  if (password.empty()) {
    error = "the password is empty";
    return false;
  }
  state::TPasswordLine line;
  line.Iterations = state::DefaultPasswordIterations;
  if (!platform::SystemRandomBytes(state::PasswordSaltBytes, line.Salt)) {
    error = "the system gave no random bytes for the salt";
    return false;
  }
  if (!platform::DerivePasswordKey(password, line.Salt, line.Iterations, state::PasswordHashBytes, line.Hash)) {
    error = "the system's crypto library could not hash the password";
    return false;
  }
  setting = std::string("ClientPassword=") + state::FormatPasswordLine(line);
  return true;
}

}  // namespace messenger
