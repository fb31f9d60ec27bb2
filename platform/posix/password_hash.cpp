// PBKDF2 from OpenSSL's libcrypto, random bytes from the kernel.

#include "platform/password_hash.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <climits>

namespace platform {

bool DerivePasswordKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                       std::size_t length, std::string& key) {
  key.clear();
  if (iterations == 0 || iterations > INT_MAX || length == 0 || length > INT_MAX || password.size() > INT_MAX ||
      salt.size() > INT_MAX) {
    return false;
  }
  std::string derived(length, '\0');
  const int done = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                     static_cast<int>(iterations), EVP_sha256(), static_cast<int>(length),
                                     reinterpret_cast<unsigned char*>(derived.data()));
  if (done != 1) return false;
  key.swap(derived);
  return true;
}

bool SystemRandomBytes(std::size_t count, std::string& bytes) {
  bytes.assign(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      bytes.clear();
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace platform
