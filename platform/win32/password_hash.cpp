// PBKDF2 and random bytes from Windows' CNG (bcrypt.dll).

#include "platform/password_hash.h"

#include <climits>

#include "windows_api.h"
// After <windows.h>, which it needs.
#include <bcrypt.h>

namespace platform {

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

bool DerivePasswordKey(std::string_view password, std::string_view salt, std::uint32_t iterations,
                       std::size_t length, std::string& key) {
  key.clear();
  if (iterations == 0 || length == 0 || length > ULONG_MAX || password.size() > ULONG_MAX ||
      salt.size() > ULONG_MAX) {
    return false;
  }
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!Succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                             BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    return false;
  }
  std::string derived(length, '\0');
  // CNG takes the buffers as writable even though it only reads them.
  std::string passwordCopy(password);
  std::string saltCopy(salt);
  const NTSTATUS status = BCryptDeriveKeyPBKDF2(
      algorithm, reinterpret_cast<PUCHAR>(passwordCopy.data()), static_cast<ULONG>(passwordCopy.size()),
      reinterpret_cast<PUCHAR>(saltCopy.data()), static_cast<ULONG>(saltCopy.size()), iterations,
      reinterpret_cast<PUCHAR>(derived.data()), static_cast<ULONG>(derived.size()), 0);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  SecureZeroMemory(passwordCopy.data(), passwordCopy.size());
  if (!Succeeded(status)) return false;
  key.swap(derived);
  return true;
}

bool SystemRandomBytes(std::size_t count, std::string& bytes) {
  bytes.assign(count, '\0');
  if (count == 0) return true;
  if (count > ULONG_MAX ||
      !Succeeded(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                                 BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace platform
