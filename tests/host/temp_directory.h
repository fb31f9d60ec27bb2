#pragma once
// A unique directory for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace hosttest {

class TTempDirectory {
 public:
  TTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmo-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) FPath = pattern;
  }
  ~TTempDirectory() {
    std::error_code ignored;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ignored);
  }
  TTempDirectory(const TTempDirectory&) = delete;
  TTempDirectory& operator=(const TTempDirectory&) = delete;

  const std::string& Path() const { return FPath; }
  std::string WithSlash() const { return FPath + "/"; }
  void Write(const std::string& name, const std::string& contents) const {
    std::ofstream(FPath + "/" + name, std::ios::binary) << contents;
  }

 private:
  std::string FPath;
};

// Settings that keep the gateway's sockets closed: no port is taken by a test.
inline constexpr char QuietSettings[] = "[Settings]\r\nCheckbox1=0\r\nCheckbox2=1\r\n";

}  // namespace hosttest
