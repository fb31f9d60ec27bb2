#include "messenger/console.h"

#include <algorithm>

#include "messenger/page_drawing.h"
#include "messenger/page_picture.h"
#include "platform/console.h"
#include "platform/message_loop.h"
#include "state/strings.h"

namespace messenger {

namespace {

constexpr std::int32_t DefaultPageX = 6;
constexpr std::int32_t DefaultPageY = 6;
constexpr char Blanks[] = " \t";

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::size_t start = line.find_first_not_of(Blanks);
  while (start != std::string::npos) {
    const std::size_t end = line.find_first_of(Blanks, start);
    words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? end : line.find_first_not_of(Blanks, end);
  }
  return words;
}

// What follows the first count words, as typed.
std::string AfterWords(const std::string& line, std::size_t count) {
  std::size_t at = line.find_first_not_of(Blanks);
  for (std::size_t i = 0; i < count && at != std::string::npos; ++i) {
    at = line.find_first_of(Blanks, at);
    if (at != std::string::npos) at = line.find_first_not_of(Blanks, at);
  }
  return at == std::string::npos ? "" : line.substr(at);
}

}  // namespace

struct TConsole::TCommandRow {
  const char* Name;
  void (TConsole::*Run)(const std::vector<std::string>& words);
  const char* Usage;
  static const TCommandRow Table[];
};

// Command words are matched without regard to case.
const TConsole::TCommandRow TConsole::TCommandRow::Table[] = {
    {"help", &TConsole::Help, "help                 this list"},
    {"show", &TConsole::Show, "show [X Y]           show the preference page at X,Y and draw it"},
    {"page", &TConsole::Page, "page                 draw the shown page again"},
    {"controls", &TConsole::Controls, "controls             list the shown page's controls with their places"},
    {"type", &TConsole::Type, "type NAME TEXT       put TEXT into the edit NAME"},
    {"click", &TConsole::Click, "click NAME           click the control NAME"},
    {"action", &TConsole::Action, "action 0|1|2         cancel and close, apply, apply and close the page"},
    {"hide", &TConsole::Hide, "hide                 hide the preference page"},
    {"alerts", &TConsole::Alerts, "alerts               list the alerts shown now"},
    {"dismiss", &TConsole::Dismiss, "dismiss ID           dismiss the alert ID"},
    {"quit", &TConsole::Quit, "quit                 stop the plugin and leave"},
};

TConsole::TConsole(THost& host, TControlLookup lookup, TOutput output)
    : FHost(host), FLookup(std::move(lookup)), FOutput(std::move(output)) {}

void TConsole::Greet() { FOutput("Type help for the commands."); }

void TConsole::HandleLine(const std::string& line) {
  const std::vector<std::string> words = SplitWords(line);
  if (words.empty()) return;
  for (const TCommandRow& row : TCommandRow::Table) {
    if (state::SameText(words.front(), row.Name)) {
      FRest = AfterWords(line, 1);
      (this->*row.Run)(words);
      return;
    }
  }
  FOutput("Unknown command: " + PrintableText(words.front()) + " (type help)");
}

void TConsole::Help(const std::vector<std::string>&) {
  FOutput("Commands:");
  for (const TCommandRow& row : TCommandRow::Table) FOutput(std::string("  ") + row.Usage);
}

void TConsole::Show(const std::vector<std::string>& words) {
  std::int32_t x = DefaultPageX;
  std::int32_t y = DefaultPageY;
  if (words.size() >= 3) {
    const auto parsedX = state::TryStrToInt(words[1]);
    const auto parsedY = state::TryStrToInt(words[2]);
    if (!parsedX || !parsedY) {
      FOutput("show: X and Y are numbers");
      return;
    }
    x = *parsedX;
    y = *parsedY;
  } else if (words.size() == 2) {
    FOutput("show: give both X and Y, or neither");
    return;
  }
  if (FHost.PageNames().empty()) {
    FOutput("No preference page is registered.");
    return;
  }
  FHost.ShowPreferences(x, y);
  DrawShownPage();
}

void TConsole::Hide(const std::vector<std::string>&) {
  FHost.HidePreferences();
  FOutput("Page hidden.");
}

void TConsole::Page(const std::vector<std::string>&) { DrawShownPage(); }

void TConsole::Controls(const std::vector<std::string>&) {
  platform::TWinControl* page = ShownPage();
  if (page == nullptr) {
    FOutput("No page is shown.");
    return;
  }
  for (const std::string& line : DrawPage(*page)) FOutput(line);
}

void TConsole::Type(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    FOutput("type: name an edit");
    return;
  }
  platform::TWinControl* page = ShownPage();
  platform::TControl* control = page != nullptr ? FindControlByName(*page, words[1]) : nullptr;
  if (control == nullptr || (dynamic_cast<platform::TEdit*>(control) == nullptr &&
                             dynamic_cast<platform::TMemo*>(control) == nullptr)) {
    FOutput("No edit named " + PrintableText(words[1]) + " on the shown page.");
    return;
  }
  control->SetText(AfterWords(FRest, 1));
  FOutput(PrintableText(control->Name) + " now holds [" + PrintableText(control->Text()) + "]");
}

void TConsole::Click(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    FOutput("click: name a control");
    return;
  }
  platform::TWinControl* page = ShownPage();
  platform::TControl* control = page != nullptr ? FindControlByName(*page, words[1]) : nullptr;
  if (control == nullptr || !control->Visible()) {
    FOutput("No visible control named " + PrintableText(words[1]) + " on the shown page.");
    return;
  }
  control->Click();
  FOutput("Clicked " + PrintableText(control->Name) + ".");
  DrawShownPage();
}

void TConsole::Action(const std::vector<std::string>& words) {
  const auto code = words.size() == 2 ? state::TryStrToInt(words[1]) : std::nullopt;
  if (!code || *code < host::ActionCancel || *code > host::ActionApplyAndClose) {
    FOutput("action: 0 (cancel and close), 1 (apply) or 2 (apply and close)");
    return;
  }
  const std::int32_t result = FHost.PreferencesAction(*code);
  FOutput("Action " + std::to_string(*code) + " sent; the plugin answered " + std::to_string(result) + ".");
}

void TConsole::Alerts(const std::vector<std::string>&) {
  bool any = false;
  for (const auto& alert : FHost.Alerts()) {
    if (!alert->Shown) continue;
    FOutput("Alert " + std::to_string(alert->Id) + ": " + PrintableText(alert->Text));
    any = true;
  }
  if (!any) FOutput("No alert is shown.");
}

void TConsole::Dismiss(const std::vector<std::string>& words) {
  const auto id = words.size() == 2 ? state::TryStrToInt(words[1]) : std::nullopt;
  if (!id || !FHost.DismissAlert(*id)) FOutput("dismiss: no alert shown with that id");
}

void TConsole::Quit(const std::vector<std::string>&) { platform::QuitFromConsole(); }

platform::TWinControl* TConsole::ShownPage() {
  FShownWindow = 0;
  const platform::HWND holder = FHost.PreferencesWindow();
  for (platform::HWND window : FHost.PageWindows()) {
    if (platform::IsWindowVisible(window) && platform::GetParent(window) == holder) {
      FShownWindow = window;
      return FLookup ? FLookup(window) : nullptr;
    }
  }
  return nullptr;
}

void TConsole::DrawShownPage() {
  platform::TWinControl* page = ShownPage();
  if (page == nullptr) {
    FOutput(FShownWindow != 0 ? "The shown page cannot be drawn: its window is no control the platform can name."
                              : "No page is shown.");
    return;
  }
  FOutput("Page " + PrintableText(FHost.PageNames().empty() ? "" : FHost.PageNames().front()) + ":");
  for (const std::string& line : DrawPagePicture(*page)) FOutput(line);
  FOutput(PageControlNames(*page));
}

}  // namespace messenger
