#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "tests/support/temp_directory.h"

namespace {

#if defined(_WIN32)
// The lines without their blanks, empty lines and line breaks.
std::vector<std::string> Layout(const std::string& content) {
  auto trim = [](std::string text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  };
  std::vector<std::string> lines;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') line = "[" + trim(line.substr(1, line.size() - 2)) + "]";
    const std::size_t equals = line.find('=');
    if (line.front() != '[' && equals != std::string::npos)
      line = trim(line.substr(0, equals)) + "=" + trim(line.substr(equals + 1));
    lines.push_back(line);
  }
  return lines;
}
#endif

class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FTemp.Path().empty());
    FDirectory = FTemp.Path();
    FileName = FDirectory + "/PELMOTOC.INI";
  }
  void Store(const std::string& content) {
    std::ofstream(FileName, std::ios::binary) << content;
  }
  std::string Stored() const {
    std::ifstream in(FileName, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FDirectory, error))
      names.push_back(entry.path().filename().string());
    return names;
  }

  support::TTempDirectory FTemp{"pelmo-profile"};
  std::string FileName;
  std::string FDirectory;
};

TEST_F(ProfileFile, ReadsAsWindowsReadsIt) {
  const std::string settings = "[Settings]\r\nEdit1=toc.example.net\r\nEdit2=5190\r\nEdit3=\r\n";
  const struct {
    const char* What;
    std::string Content;
    const char* Section;
    const char* Key;
    const char* Default;
    std::string Expected;
  } cases[] = {
      {"a key", settings, "Settings", "Edit1", "d", "toc.example.net"},
      {"an empty value is a value", settings, "Settings", "Edit3", "6667", ""},
      {"a missing key", settings, "Settings", "Checkbox1", "1", "1"},
      {"a missing section", settings, "Other", "Edit1", "d", "d"},
      {"names without regard to case, LF lines", "[sETTINGS]\nedit2=5191\n", "Settings", "EDIT2", "d", "5191"},
      {"blanks around names and values", "[ Settings ]\n \tEdit2 =  5190 \t\n", "Settings", "Edit2", "d", "5190"},
      {"inner blanks stay", "[Settings]\nEdit1= a b \n", "Settings", "Edit1", "d", "a b"},
      {"quotes around a value go", "[Settings]\nEdit1=\" spaced \"\n", "Settings", "Edit1", "d", " spaced "},
      {"8-bit text", "[Settings]\nEdit1=caf\xE9\xFF\n", "Settings", "Edit1", "d", "caf\xE9\xFF"},
      {"a key of another section", "[Other]\nEdit1=no\n[Settings]\nEdit2=1\n", "Settings", "Edit1", "d", "d"},
      {"a key before any section", "Edit1=no\n[Settings]\n", "Settings", "Edit1", "d", "d"},
#if !defined(_WIN32)
      // The stand-in's reading: Windows' own functions read the line as the key ";Edit1".
      {"a comment is no key", "[Settings]\n;Edit1=no\n", "Settings", ";Edit1", "d", "d"},
#endif
      {"the first of two", "[Settings]\nEdit1=one\nEdit1=two\n", "Settings", "Edit1", "d", "one"},
      {"the first of two sections", "[Settings]\nEdit1=one\n[SETTINGS]\nEdit1=two\n", "Settings", "Edit1", "d", "one"},
      {"a second section of the name is not searched", "[Settings]\nEdit1=one\n[Other]\n[Settings]\nEdit2=two\n",
       "Settings", "Edit2", "d", "d"},
      {"a last line without a break", "[Settings]\r\nEdit1=last", "Settings", "Edit1", "d", "last"},
      {"only the first '=' divides", "[Settings]\nEdit1=a=b\n", "Settings", "Edit1", "d", "a=b"},
      {"trailing blanks of the default go", "", "Settings", "Edit1", "default  ", "default"},
      {"binary bytes", std::string("\0\x01[Settings\0]\n\xFF=\0\n", 15), "Settings", "Edit1", "d", "d"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.What);
    Store(row.Content);
    EXPECT_EQ(platform::GetPrivateProfileString(row.Section, row.Key, row.Default, FileName), row.Expected);
  }
  std::remove(FileName.c_str());
  EXPECT_EQ(platform::GetPrivateProfileString("Settings", "Edit1", "default", FileName), "default");
  EXPECT_EQ(platform::GetPrivateProfileString("Settings", "Edit1", "default", FDirectory), "default");
}

TEST_F(ProfileFile, WritingChangesOneLineAndKeepsEveryOtherByteForByte) {
  const struct {
    const char* What;
    bool Exists;
    std::string Before;
    const char* Key;
    const char* Value;
    std::string After;
  } cases[] = {
      {"a new file", false, "", "Edit1", "toc.example.net", "[Settings]\r\nEdit1=toc.example.net\r\n"},
      {"a value replaced where it stands", true, "[Settings]\r\nEdit1=old\r\nEdit2=5190\r\n", "Edit1", "new",
       "[Settings]\r\nEdit1=new\r\nEdit2=5190\r\n"},
      {"other lines, the key's spelling and its indent kept", true,
       "; mine\r\n[Other]\r\n Key = v \r\n\r\n[settings]\r\n  EDIT1 = old\r\nEdit2=5190\r\n", "Edit1", "new",
       "; mine\r\n[Other]\r\n Key = v \r\n\r\n[settings]\r\n  EDIT1=new\r\nEdit2=5190\r\n"},
      {"a new key after the section's last line", true, "[Settings]\r\nEdit1=a\r\n\r\n[Other]\r\nk=v\r\n", "Edit2",
       "5190", "[Settings]\r\nEdit1=a\r\nEdit2=5190\r\n\r\n[Other]\r\nk=v\r\n"},
      {"a new section in the file's own line breaks", true, "[Other]\nk=v\n", "Edit1", "x",
       "[Other]\nk=v\n[Settings]\nEdit1=x\n"},
      {"a last line without a break", true, "[Settings]\r\nEdit1=a", "Edit2", "b",
       "[Settings]\r\nEdit1=a\r\nEdit2=b\r\n"},
      {"an empty value", true, "[Settings]\r\nEdit2=5190\r\n", "Edit2", "", "[Settings]\r\nEdit2=\r\n"},
      {"the first of two keys replaced", true, "[Settings]\r\nEdit1=a\r\nEdit1=b\r\n", "Edit1", "x",
       "[Settings]\r\nEdit1=x\r\nEdit1=b\r\n"},
      {"the first of two sections written", true, "[ Settings ]\r\nEdit1=a\r\n[Settings]\r\nEdit2=b\r\n", "Edit2", "x",
       "[ Settings ]\r\nEdit1=a\r\nEdit2=x\r\n[Settings]\r\nEdit2=b\r\n"},
      {"a key before any section is not the section's", true, "Edit1=a\r\n[Settings]\r\n", "Edit1", "x",
       "Edit1=a\r\n[Settings]\r\nEdit1=x\r\n"},
      {"a comment stays in its place", true, "[Settings]\r\n;Edit1=old\r\nEdit1=a\r\n", "Edit1", "x",
       "[Settings]\r\n;Edit1=old\r\nEdit1=x\r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.What);
    std::remove(FileName.c_str());
    if (row.Exists) Store(row.Before);
    EXPECT_TRUE(platform::WritePrivateProfileString("Settings", row.Key, row.Value, FileName));
#if defined(_WIN32)
    // Windows' own functions write the whole file in their own layout (blanks
    // and empty lines go, CR LF throughout): the same sections, keys and values.
    EXPECT_EQ(Layout(Stored()), Layout(row.After));
#else
    EXPECT_EQ(Stored(), row.After);
#endif
    EXPECT_EQ(platform::GetPrivateProfileString("Settings", row.Key, "d", FileName), row.Value);
    EXPECT_EQ(Names(), (std::vector<std::string>{"PELMOTOC.INI"}));  // nothing left beside it
  }
}

TEST_F(ProfileFile, ALastLineCutAfterItsCarriageReturnGetsOnlyItsLineFeed) {
  // Read, the lone CR already ends the line; written, a second CR would stick to its value.
  const struct {
    const char* What;
    const char* Section;
    std::string After;
  } cases[] = {
      {"a new key in the section", "Settings", "[Settings]\r\nEdit1=a\r\nEdit2=b\r\n"},
      {"a new section", "Other", "[Settings]\r\nEdit1=a\r\n[Other]\r\nEdit2=b\r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.What);
    Store("[Settings]\r\nEdit1=a\r");
    EXPECT_TRUE(platform::WritePrivateProfileString(row.Section, "Edit2", "b", FileName));
    EXPECT_EQ(Stored(), row.After);
    EXPECT_EQ(platform::GetPrivateProfileString("Settings", "Edit1", "d", FileName), "a");
  }
}

TEST_F(ProfileFile, AWriteThatCannotBeDoneReportsFalseAndChangesNothing) {
  EXPECT_FALSE(platform::WritePrivateProfileString("Settings", "Edit1", "x", FDirectory + "/missing/PELMOTOC.INI"));
  EXPECT_FALSE(platform::WritePrivateProfileString("Settings", "Edit1", "x", FDirectory));
  Store("[Settings]\r\nEdit1=a\r\n");
  // A line break in a value would write a line that nobody asked for.
  EXPECT_FALSE(platform::WritePrivateProfileString("Settings", "Edit1", "x\r\n[Evil]\r\nk=v", FileName));
  EXPECT_FALSE(platform::WritePrivateProfileString("Settings\n", "Edit1", "x", FileName));
  EXPECT_EQ(Stored(), "[Settings]\r\nEdit1=a\r\n");
#if !defined(_WIN32)
  if (geteuid() != 0) {
    namespace fs = std::filesystem;
    fs::permissions(FDirectory, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    std::remove(FileName.c_str());
    EXPECT_FALSE(platform::WritePrivateProfileString("Settings", "Edit1", "x", FileName));
    fs::permissions(FDirectory, fs::perms::owner_all, fs::perm_options::replace);
  }
#endif
}

TEST_F(ProfileFile, AnExistingFileKeepsItsPermissions) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows files have no POSIX permission bits to keep";
#else
  namespace fs = std::filesystem;
  Store("[Settings]\r\n");
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(FileName, mode, fs::perm_options::replace);
  ASSERT_TRUE(platform::WritePrivateProfileString("Settings", "Edit1", "x", FileName));
  EXPECT_EQ(fs::status(FileName).permissions() & fs::perms::all, mode);
#endif
}

}  // namespace
