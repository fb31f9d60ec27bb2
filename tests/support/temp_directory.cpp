#include "tests/support/temp_directory.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace support {

TTempDirectory::TTempDirectory(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  const std::filesystem::path parent = error ? std::filesystem::path("/tmp") : base;
  // A name that no other test has: made only when it did not exist yet.
  constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + "-";
    for (int i = 0; i < 6; ++i) name += Letters[letter(draw)];
    const std::filesystem::path path = parent / name;
    if (std::filesystem::create_directory(path, error) && !error) {
      FPath = path.generic_string();
      return;
    }
  }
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
