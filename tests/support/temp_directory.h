#pragma once
// A unique directory for one test, removed with everything in it afterwards.

#include <string>

namespace support {

class TTempDirectory {
 public:
  // Made under the system's temporary directory (TMPDIR), named prefix-XXXXXX.
  explicit TTempDirectory(const std::string& prefix = "pelmo-test");
  ~TTempDirectory();
  TTempDirectory(const TTempDirectory&) = delete;
  TTempDirectory& operator=(const TTempDirectory&) = delete;

  // Empty when the directory could not be made.
  const std::string& Path() const { return FPath; }
  std::string WithSlash() const { return FPath + "/"; }
  void Write(const std::string& name, const std::string& contents) const;

 private:
  std::string FPath;
};

}  // namespace support
