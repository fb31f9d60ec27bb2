#include "tests/support/temp_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace support {

TTempDirectory::TTempDirectory(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / (prefix + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) != nullptr) FPath = buffer.data();
}

TTempDirectory::~TTempDirectory() {
  if (FPath.empty()) return;
  std::error_code error;
  // A test may have made it read-only; give it back before removing it.
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(FPath, error);
}

void TTempDirectory::Write(const std::string& name, const std::string& contents) const {
  std::ofstream(FPath + "/" + name, std::ios::binary) << contents;
}

}  // namespace support
