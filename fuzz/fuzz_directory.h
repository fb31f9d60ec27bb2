#pragma once
// A private directory for the fuzzer's files, under TMPDIR when set, else in
// memory where the system has it; removed with its files when the process
// ends normally (a crash leaves it, for TMPDIR's owner to remove).

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void RemoveFuzzDirectory();

// The directory's path with a trailing slash, as a data directory is given.
inline const std::string& FuzzDirectory() {
  // Never freed: the removal at exit still needs it.
  static const std::string* directory = [] {
    const char* bases[] = {getenv("TMPDIR"), "/dev/shm", "/tmp"};
    for (const char* base : bases) {
      if (base == nullptr) continue;
      std::string path = std::string(base) + "/pelmo-fuzz-XXXXXX";
      if (mkdtemp(path.data()) == nullptr) continue;
      auto* made = new std::string(path + "/");
      std::atexit(RemoveFuzzDirectory);
      return made;
    }
    std::perror("mkdtemp");
    std::abort();
  }();
  return *directory;
}

inline void RemoveFuzzDirectory() {
  if (DIR* directory = opendir(FuzzDirectory().c_str())) {
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((FuzzDirectory() + name).c_str());
    }
    closedir(directory);
  }
  rmdir(FuzzDirectory().c_str());
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), file) != content.size()) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

}  // namespace fuzz
