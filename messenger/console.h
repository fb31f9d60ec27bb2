#pragma once
// The stand-in host's console: one command per line of standard input, to
// show, edit and close the plugin's preference page and to handle alerts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "messenger/host.h"
#include "platform/controls.h"

namespace messenger {

// The control behind a page window; nullptr when the window is no control.
using TControlLookup = std::function<platform::TWinControl*(platform::HWND window)>;

class TConsole {
 public:
  using TOutput = std::function<void(const std::string& line)>;

  TConsole(THost& host, TControlLookup lookup, TOutput output);

  // Runs the line's command.
  void HandleLine(const std::string& line);
  void Greet();

  struct TCommandRow;

 private:
  void Help(const std::vector<std::string>& words);
  void Show(const std::vector<std::string>& words);
  void Hide(const std::vector<std::string>& words);
  void Page(const std::vector<std::string>& words);
  void Controls(const std::vector<std::string>& words);
  void Type(const std::vector<std::string>& words);
  void Click(const std::vector<std::string>& words);
  void Action(const std::vector<std::string>& words);
  void Alerts(const std::vector<std::string>& words);
  void Dismiss(const std::vector<std::string>& words);
  void Quit(const std::vector<std::string>& words);

  platform::TWinControl* ShownPage();
  void DrawShownPage();

  THost& FHost;
  TControlLookup FLookup;
  TOutput FOutput;
  std::string FRest;  // the command line after its command word
  platform::HWND FShownWindow = 0;
};

}  // namespace messenger
