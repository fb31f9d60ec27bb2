#include "messenger/command_line.h"

#include <cstring>

#include "platform/library.h"

namespace messenger {

namespace {

constexpr char ModuleBaseName[] = "pelmotoc";
#if defined(_WIN32)
constexpr char DirectorySeparators[] = "/\\";
#else
constexpr char DirectorySeparators[] = "/";
#endif

struct TOptionRow {
  const char* Name;
  bool TakesValue;
  void (*Apply)(TCommandLine& options, const std::string& value);
};

const TOptionRow OptionTable[] = {
    {"--plugin", true, [](TCommandLine& o, const std::string& v) { o.PluginPath = v; }},
    {"--data-dir", true, [](TCommandLine& o, const std::string& v) { o.DataDirectory = v; }},
    {"--no-notify", false, [](TCommandLine& o, const std::string&) { o.Notifications = false; }},
    {"--help", false, [](TCommandLine& o, const std::string&) { o.Help = true; }},
    {"-h", false, [](TCommandLine& o, const std::string&) { o.Help = true; }},
};

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, TCommandLine& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    std::string value;
    bool inlineValue = false;
    // --option=value as well as --option value.
    const std::size_t equals = word.find('=');
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = word.substr(equals + 1);
      word.erase(equals);
      inlineValue = true;
    }
    const TOptionRow* row = nullptr;
    for (const TOptionRow& candidate : OptionTable) {
      if (word == candidate.Name) row = &candidate;
    }
    if (row == nullptr) {
      error = "unknown option " + std::string(argv[i]);
      return false;
    }
    if (row->TakesValue && !inlineValue) {
      if (i + 1 >= argc) {
        error = "option " + word + " needs a value";
        return false;
      }
      value = argv[++i];
    } else if (!row->TakesValue && inlineValue) {
      error = "option " + word + " takes no value";
      return false;
    }
    if (row->TakesValue && value.empty()) {
      error = "option " + word + " needs a value";
      return false;
    }
    row->Apply(options, value);
  }
  return true;
}

std::string UsageText() {
  return "Usage: pelmo-messenger [--plugin PATH] [--data-dir DIR] [--no-notify] [--help]\n"
         "\n"
         "Loads the plugin module (by default " + platform::PluginFileName(ModuleBaseName) +
         " beside this program), sends it\n"
         "\"load\" and \"start\", and runs until SIGINT or SIGTERM (or the console's quit),\n"
         "then sends \"stop\" and \"unload\" and unloads it.\n"
         "\n"
         "  --plugin PATH    the plugin module to load\n"
         "  --data-dir DIR   the directory of the settings file (default\n"
         "                   $XDG_CONFIG_HOME/pelmotoc/ or ~/.config/pelmotoc/; made when missing)\n"
         "  --no-notify      show alerts on the output only, not as desktop notifications\n"
         "  --help           this text\n"
         "\n"
         "With standard input on a terminal or a pipe, type help for the console's commands.\n";
}

std::string DefaultPluginPath() {
  const std::string program = platform::ProgramFileName();
  // Windows names a file with either slash.
  const std::size_t slash = program.find_last_of(DirectorySeparators);
  if (slash == std::string::npos) return "";
  return program.substr(0, slash + 1) + platform::PluginFileName(ModuleBaseName);
}

}  // namespace messenger
