#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ascii_text.h"

namespace platform {
namespace {

constexpr char Blanks[] = " \t";
constexpr char CommentMark = ';';
constexpr char CrLf[] = "\r\n";
constexpr char TempSuffix[] = ".XXXXXX";
constexpr std::size_t ReadChunk = 65536;

// One line of the file: its text without the line break, and where the whole
// line, break included, lies in the file.
struct TLine {
  std::string_view Text;
  std::size_t Begin = 0;
  std::size_t End = 0;
};

std::vector<TLine> SplitLines(std::string_view content) {
  std::vector<TLine> lines;
  std::size_t begin = 0;
  while (begin < content.size()) {
    std::size_t lineFeed = content.find('\n', begin);
    const std::size_t end = lineFeed == std::string_view::npos ? content.size() : lineFeed + 1;
    std::size_t textEnd = lineFeed == std::string_view::npos ? content.size() : lineFeed;
    if (textEnd > begin && content[textEnd - 1] == '\r') --textEnd;
    lines.push_back(TLine{content.substr(begin, textEnd - begin), begin, end});
    begin = end;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(Blanks);
  return text.substr(first, last - first + 1);
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.rfind(']');
  const std::string_view inside = close == 0 || close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1);
  return Trim(inside);
}

struct TEntry {
  std::string_view Key;
  std::string_view Value;
};

// A key line, or nothing for blank lines and comments.
std::optional<TEntry> EntryOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == CommentMark) return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return TEntry{line, {}};
  return TEntry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// A value in matching single or double quotes loses them, as Windows reads it.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

enum class TReadResult { Read, Missing, Failed };

TReadResult ReadWholeFile(const std::string& fileName, std::string& content) {
  content.clear();
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? TReadResult::Missing : TReadResult::Failed;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return TReadResult::Failed;
  }
  TReadResult result = TReadResult::Read;
  try {
    char buffer[ReadChunk];
    for (;;) {
      const ssize_t count = read(fd, buffer, sizeof buffer);
      if (count > 0) {
        content.append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0) {
        break;
      } else if (errno != EINTR) {
        result = TReadResult::Failed;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    result = TReadResult::Failed;
  } catch (const std::length_error&) {
    result = TReadResult::Failed;
  }
  close(fd);
  if (result != TReadResult::Read) content.clear();
  return result;
}

bool WriteAll(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t count = write(fd, content.data() + written, content.size() - written);
    if (count > 0)
      written += static_cast<std::size_t>(count);
    else if (count < 0 && errno == EINTR)
      continue;
    else
      return false;
  }
  return true;
}

// In place, for a file reached through a link, or one that can be written
// although its directory cannot.
bool WriteInPlace(const std::string& fileName, const std::string& content) {
  const int fd = open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, content);
  return close(fd) == 0 && written;
}

// A new file beside the old one, renamed over it only when it is whole: a full
// disk or a crash halfway leaves the old settings as they were.
bool ReplaceFile(const std::string& fileName, const std::string& content, bool existed) {
  struct stat old {};
  const bool haveOld = existed && lstat(fileName.c_str(), &old) == 0;
  if (haveOld && (S_ISLNK(old.st_mode) || old.st_nlink > 1)) return WriteInPlace(fileName, content);
  std::string tempName = fileName + TempSuffix;
  const int fd = mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) return haveOld && WriteInPlace(fileName, content);
  mode_t mode;
  if (haveOld) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool done = fchmod(fd, mode) == 0 && WriteAll(fd, content) && fsync(fd) == 0;
  done = close(fd) == 0 && done;
  if (done) done = rename(tempName.c_str(), fileName.c_str()) == 0;
  if (!done) unlink(tempName.c_str());
  return done;
}

// A last line without its line feed gets one before anything follows it; a
// CR already there is the first half of the break, as the reader takes it.
void EndLastLine(std::string& text, std::string_view lineBreak) {
  if (text.empty() || text.back() == '\n') return;
  if (text.back() == '\r')
    text += '\n';
  else
    text += lineBreak;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of(CrLf) != std::string::npos; }

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& fileName) {
  // Windows cuts trailing blanks off the default.
  const std::size_t kept = defaultValue.find_last_not_of(Blanks);
  const std::string fallback = kept == std::string::npos ? std::string() : defaultValue.substr(0, kept + 1);
  std::string content;
  if (ReadWholeFile(fileName, content) != TReadResult::Read) return fallback;
  bool inSection = false;
  for (const TLine& line : SplitLines(content)) {
    if (auto name = SectionName(line.Text)) {
      // Only the first section of the name counts, as a write only changes that one.
      if (inSection) break;
      inSection = SameAsciiText(*name, section);
      continue;
    }
    if (!inSection) continue;
    const auto entry = EntryOf(line.Text);
    if (entry && SameAsciiText(entry->Key, key)) return std::string(Unquote(entry->Value));
  }
  return fallback;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName) {
  // A line break would make a second line of the value: a new key or section
  // that nobody wrote, and a value that no longer reads back.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || fileName.empty()) return false;
  std::string content;
  const TReadResult read = ReadWholeFile(fileName, content);
  if (read == TReadResult::Failed) return false;
  try {
    const std::vector<TLine> lines = SplitLines(content);
    // New lines end as the file's lines already do; a new file gets CR LF.
    const bool bareLineFeeds = !lines.empty() && lines.front().End > 0 &&
                               content[lines.front().End - 1] == '\n' &&
                               (lines.front().End < 2 || content[lines.front().End - 2] != '\r');
    const std::string_view lineBreak = bareLineFeeds ? std::string_view(CrLf).substr(1) : std::string_view(CrLf);

    std::optional<std::size_t> sectionLine, keyLine, lastInSection;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (auto name = SectionName(lines[i].Text)) {
        if (inSection) break;
        if (SameAsciiText(*name, section)) {
          inSection = true;
          sectionLine = lastInSection = i;
        }
        continue;
      }
      if (!inSection) continue;
      if (!Trim(lines[i].Text).empty()) lastInSection = i;
      const auto entry = EntryOf(lines[i].Text);
      if (entry && SameAsciiText(entry->Key, key)) {
        keyLine = i;
        break;
      }
    }

    std::string result;
    if (keyLine) {
      // The key keeps its own spelling and the line its own break.
      const TLine& line = lines[*keyLine];
      const std::string_view stored = EntryOf(line.Text)->Key;
      const std::size_t keyStart = static_cast<std::size_t>(stored.data() - content.data());
      result = content.substr(0, keyStart);
      result.append(stored).append("=").append(value);
      result.append(content, line.Begin + line.Text.size(), std::string::npos);
    } else if (sectionLine) {
      const std::size_t insertAt = lines[*lastInSection].End;
      result = content.substr(0, insertAt);
      EndLastLine(result, lineBreak);
      result.append(key).append("=").append(value).append(lineBreak);
      result.append(content, insertAt, std::string::npos);
    } else {
      result = content;
      EndLastLine(result, lineBreak);
      result.append("[").append(section).append("]").append(lineBreak);
      result.append(key).append("=").append(value).append(lineBreak);
    }
    return ReplaceFile(fileName, result, read == TReadResult::Read);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace platform
