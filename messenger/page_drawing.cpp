#include "messenger/page_drawing.h"

#include <algorithm>
#include <cstring>

#include "messenger/host.h"
#include "state/strings.h"

namespace messenger {

namespace {

constexpr char Indent[] = "  ";
constexpr char MemoLinePrefix[] = "| ";
constexpr std::size_t MinimumMemoColumns = 20;

struct TKindRow {
  const char* ClassName;
  const char* Kind;
};

constexpr TKindRow KindTable[] = {
    {"TForm", "form"},       {"TGroupBox", "group box"}, {"TMemo", "memo"},  {"TEdit", "edit"},
    {"TButton", "button"},   {"TCheckBox", "check box"}, {"TLabel", "label"},
};

std::string KindOf(const platform::TControl& control) {
  for (const TKindRow& row : KindTable) {
    if (std::strcmp(row.ClassName, control.ClassName()) == 0) return row.Kind;
  }
  return control.ClassName();
}

std::string Quoted(const std::string& text) { return "\"" + PrintableText(text) + "\""; }

std::string Describe(const platform::TControl& control) {
  std::string line = "[" + std::to_string(control.Left()) + "," + std::to_string(control.Top()) + " " +
                     std::to_string(control.Width()) + "x" + std::to_string(control.Height()) + "] " +
                     KindOf(control);
  if (!control.Name.empty()) line += " " + PrintableText(control.Name);
  if (const auto* box = dynamic_cast<const platform::TCheckBox*>(&control)) {
    line += std::string(box->Checked() ? " [x] " : " [ ] ") + Quoted(box->Caption());
  } else if (dynamic_cast<const platform::TEdit*>(&control) != nullptr) {
    line += " [" + PrintableText(control.Text()) + "]";
  } else if (dynamic_cast<const platform::TButton*>(&control) != nullptr) {
    line += " <" + PrintableText(control.Caption()) + ">";
  } else if (dynamic_cast<const platform::TMemo*>(&control) == nullptr && !control.Caption().empty()) {
    line += " " + Quoted(control.Caption());
  }
  return line;
}

void DrawControls(const platform::TWinControl& parent, const std::string& indent, std::vector<std::string>& out) {
  std::vector<const platform::TControl*> children(parent.Controls().begin(), parent.Controls().end());
  // Top to bottom, then left to right; equal places keep their creation order.
  std::stable_sort(children.begin(), children.end(), [](const platform::TControl* a, const platform::TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  for (const platform::TControl* child : children) {
    if (!child->Visible()) continue;
    out.push_back(indent + Describe(*child));
    if (const auto* memo = dynamic_cast<const platform::TMemo*>(child)) {
      const std::size_t columns = std::max<std::size_t>(
          static_cast<std::size_t>(std::max<std::int32_t>(0, memo->Width() / platform::FontCharWidth)),
          MinimumMemoColumns);
      for (const std::string& line : MemoLines(*memo, columns)) {
        out.push_back(indent + Indent + MemoLinePrefix + PrintableText(line));
      }
    }
    if (const auto* container = dynamic_cast<const platform::TWinControl*>(child)) {
      DrawControls(*container, indent + Indent, out);
    }
  }
}

platform::TControl* FindIn(platform::TWinControl& parent, const std::string& name) {
  for (platform::TControl* child : parent.Controls()) {
    if (!child->Name.empty() && state::SameText(child->Name, name)) return child;
    if (auto* container = dynamic_cast<platform::TWinControl*>(child)) {
      if (platform::TControl* found = FindIn(*container, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> DrawPage(platform::TWinControl& page) {
  std::vector<std::string> out;
  out.push_back(Describe(page));
  DrawControls(page, Indent, out);
  return out;
}

std::vector<std::string> MemoLines(const platform::TMemo& memo, std::size_t columns) {
  std::vector<std::string> lines;
  const std::string text = state::ReplaceAll(memo.Text(), "\r\n", "\n");
  columns = std::max<std::size_t>(columns, 1);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (memo.WordWrap && line.size() > columns) {
      std::size_t cut = line.rfind(' ', columns);
      if (cut == std::string::npos || cut == 0) cut = columns;
      lines.push_back(line.substr(0, cut));
      line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

platform::TControl* FindControlByName(platform::TWinControl& page, const std::string& name) {
  if (!page.Name.empty() && state::SameText(page.Name, name)) return &page;
  return FindIn(page, name);
}

}  // namespace messenger
