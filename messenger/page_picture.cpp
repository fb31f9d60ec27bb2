#include "messenger/page_picture.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "messenger/host.h"
#include "messenger/page_drawing.h"

namespace messenger {

namespace {

// Columns are a fixed width of pixels. Rows follow the page's own lines of
// text and frames, so that a label and the edit beside it share a row even
// when their tops differ by a few pixels.
constexpr std::int32_t PixelsPerColumn = 5;
constexpr std::int32_t PixelsPerRow = 12;
constexpr std::int32_t SameRowPixels = 7;
constexpr std::int32_t LabelTextMiddle = 7;  // a label's text stands at its top
constexpr std::int32_t GroupFrameDrop = 6;   // a group box's frame runs through its caption
constexpr std::int32_t MemoMargin = 1;       // blank columns inside a memo's frame

constexpr char Corner = '+';
constexpr char Across = '-';
constexpr char Down = '|';

struct TPlaced {
  const platform::TControl* Control;
  std::int32_t Left, Top, Right, Bottom;  // in pixels within the page
  std::size_t Parent;                     // index of the parent's entry; the page is its own
};

enum class TShape { Form, Frame, Memo, Line };

TShape ShapeOf(const platform::TControl& control) {
  if (dynamic_cast<const platform::TForm*>(&control) != nullptr) return TShape::Form;
  if (dynamic_cast<const platform::TMemo*>(&control) != nullptr) return TShape::Memo;
  if (dynamic_cast<const platform::TGroupBox*>(&control) != nullptr) return TShape::Frame;
  return TShape::Line;
}

bool Framed(const platform::TControl& control) {
  const TShape shape = ShapeOf(control);
  if (shape == TShape::Form) {
    return static_cast<const platform::TForm&>(control).BorderStyle != platform::TBorderStyle::None;
  }
  return shape != TShape::Line;
}

void Place(const platform::TControl& control, std::int32_t left, std::int32_t top, std::size_t parent,
           std::vector<TPlaced>& out) {
  const std::size_t self = out.size();
  out.push_back({&control, left, top, left + control.Width(), top + control.Height(), parent});
  const auto* container = dynamic_cast<const platform::TWinControl*>(&control);
  if (container == nullptr) return;
  for (const platform::TControl* child : container->Controls()) {
    if (child->Visible()) Place(*child, left + child->Left(), top + child->Top(), self, out);
  }
}

std::int32_t Column(std::int32_t x) {
  if (x <= 0) return 0;
  return (x + PixelsPerColumn / 2) / PixelsPerColumn;
}

// The pixel line that a control's top frame or its one line of text stands on.
std::int32_t TopMark(const TPlaced& item) {
  switch (ShapeOf(*item.Control)) {
    case TShape::Form:
    case TShape::Memo:
      return item.Top;
    case TShape::Frame:
      return item.Top + GroupFrameDrop;
    case TShape::Line:
      break;
  }
  const std::int32_t height = item.Bottom - item.Top;
  if (dynamic_cast<const platform::TLabel*>(item.Control) != nullptr) {
    return item.Top + std::min(LabelTextMiddle, height / 2);
  }
  return item.Top + height / 2;
}

// Memo text is wrapped between the frame's two sides, a margin from each.
std::size_t TextColumns(const TPlaced& item) {
  const std::int32_t inner = Column(item.Right) - Column(item.Left) - 1 - 2 * MemoMargin;
  return static_cast<std::size_t>(std::max<std::int32_t>(inner, 1));
}

// Rows of the pixel lines: marks within SameRowPixels of a row's first mark
// share it; the next row lies as far below as the pixels say (at least one
// row), and far enough below a memo's top for its whole text.
std::map<std::int32_t, std::int32_t> RowsOfMarks(const std::vector<TPlaced>& items) {
  std::map<std::int32_t, std::int32_t> rows;
  std::multimap<std::int32_t, std::int32_t> memoNeeds;  // bottom mark -> top mark, lines
  std::map<std::int32_t, std::size_t> memoLines;
  for (const TPlaced& item : items) {
    rows[TopMark(item)] = 0;
    if (ShapeOf(*item.Control) == TShape::Line) continue;
    rows[item.Bottom] = 0;
    if (const auto* memo = dynamic_cast<const platform::TMemo*>(item.Control)) {
      memoNeeds.emplace(item.Bottom, TopMark(item));
      memoLines[TopMark(item)] = std::max(memoLines[TopMark(item)], MemoLines(*memo, TextColumns(item)).size());
    }
  }
  std::int32_t row = -1;
  std::int32_t rowStart = 0;
  for (auto& [mark, assigned] : rows) {
    if (row < 0) {
      row = 0;
      rowStart = mark;
    } else if (mark - rowStart > SameRowPixels) {
      const std::int32_t below = (mark - rowStart + PixelsPerRow / 2) / PixelsPerRow;
      row += std::max<std::int32_t>(below, 1);
      rowStart = mark;
    }
    const auto [first, last] = memoNeeds.equal_range(mark);
    for (auto need = first; need != last; ++need) {
      const std::int32_t needed = rows[need->second] + static_cast<std::int32_t>(memoLines[need->second]) + 1;
      row = std::max(row, needed);
    }
    assigned = row;
  }
  return rows;
}

class TCanvas {
 public:
  TCanvas(std::int32_t rows, std::int32_t columns)
      : FLines(static_cast<std::size_t>(std::max(rows, 1)), std::string(static_cast<std::size_t>(std::max(columns, 1)), ' ')) {}

  // Writes text from column, keeping within [clipLeft, clipRight).
  void Write(std::int32_t row, std::int32_t column, const std::string& text, std::int32_t clipLeft,
             std::int32_t clipRight) {
    if (row < 0 || static_cast<std::size_t>(row) >= FLines.size()) return;
    std::string& line = FLines[static_cast<std::size_t>(row)];
    clipRight = std::min(clipRight, static_cast<std::int32_t>(line.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::int32_t at = column + static_cast<std::int32_t>(i);
      if (at >= clipLeft && at < clipRight) line[static_cast<std::size_t>(at)] = text[i];
    }
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = FLines;
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

 private:
  std::vector<std::string> FLines;
};

std::string Aligned(const std::string& text, std::size_t width, platform::TAlignment alignment) {
  if (text.size() >= width) return text;
  const std::size_t room = width - text.size();
  switch (alignment) {
    case platform::TAlignment::RightJustify:
      return std::string(room, ' ') + text;
    case platform::TAlignment::Center:
      return std::string(room / 2, ' ') + text;
    case platform::TAlignment::LeftJustify:
      break;
  }
  return text;
}

std::string LineText(const platform::TControl& control, std::size_t width) {
  const std::string caption = PrintableText(control.Caption());
  if (const auto* box = dynamic_cast<const platform::TCheckBox*>(&control)) {
    const std::string mark = box->Checked() ? "[x]" : "[ ]";
    // RightJustify puts the box on the right of its caption.
    return box->Alignment == platform::TAlignment::RightJustify ? caption + " " + mark : mark + " " + caption;
  }
  const std::size_t inner = width > 2 ? width - 2 : 0;
  if (dynamic_cast<const platform::TEdit*>(&control) != nullptr) {
    std::string shown = caption.substr(0, inner);
    return "[" + shown + std::string(inner - shown.size(), ' ') + "]";
  }
  if (dynamic_cast<const platform::TButton*>(&control) != nullptr) {
    const std::string face = caption.size() + 2 <= inner ? " " + caption + " " : caption.substr(0, inner);
    std::string middle = Aligned(face, inner, platform::TAlignment::Center);
    middle.resize(inner, ' ');
    return "[" + middle + "]";
  }
  if (const auto* label = dynamic_cast<const platform::TLabel*>(&control)) {
    return Aligned(caption, width, label->Alignment);
  }
  return caption;
}

}  // namespace

std::vector<std::string> DrawPagePicture(platform::TWinControl& page) {
  std::vector<TPlaced> items;
  Place(page, 0, 0, 0, items);
  const std::map<std::int32_t, std::int32_t> rows = RowsOfMarks(items);
  const auto rowOf = [&rows](std::int32_t mark) { return rows.at(mark); };

  TCanvas canvas(rows.empty() ? 1 : rows.rbegin()->second + 1, Column(page.Width()) + 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TPlaced& item = items[i];
    const platform::TControl& control = *item.Control;
    // Children stay inside their parent's frame.
    const TPlaced& parent = items[item.Parent];
    const std::int32_t inset = &parent != &item && Framed(*parent.Control) ? 1 : 0;
    const std::int32_t clipLeft = &parent != &item ? Column(parent.Left) + inset : 0;
    const std::int32_t clipRight = &parent != &item ? Column(parent.Right) + 1 - inset : Column(page.Width()) + 1;
    const std::int32_t left = Column(item.Left);
    const std::int32_t right = Column(item.Right);
    const std::int32_t top = rowOf(TopMark(item));

    if (ShapeOf(control) == TShape::Line) {
      const std::size_t width = static_cast<std::size_t>(std::max(right - left, 1));
      canvas.Write(top, left, LineText(control, width), clipLeft, clipRight);
      continue;
    }
    const std::int32_t bottom = rowOf(item.Bottom);
    if (Framed(control)) {
      const std::string across(static_cast<std::size_t>(std::max(right - left - 1, 0)), Across);
      canvas.Write(top, left, Corner + across + Corner, clipLeft, clipRight);
      canvas.Write(bottom, left, Corner + across + Corner, clipLeft, clipRight);
      for (std::int32_t row = top + 1; row < bottom; ++row) {
        canvas.Write(row, left, std::string(1, Down), clipLeft, clipRight);
        canvas.Write(row, right, std::string(1, Down), clipLeft, clipRight);
      }
    }
    if (const auto* memo = dynamic_cast<const platform::TMemo*>(&control)) {
      const std::size_t columns = TextColumns(item);
      std::int32_t row = top + 1;
      for (const std::string& line : MemoLines(*memo, columns)) {
        canvas.Write(row++, left + 1 + MemoMargin, Aligned(PrintableText(line), columns, memo->Alignment), left + 1,
                     right);
      }
    } else if (!control.Caption().empty()) {
      canvas.Write(top, left + 2, " " + PrintableText(control.Caption()) + " ", left + 1, right);
    }
  }
  return canvas.Lines();
}

std::string PageControlNames(platform::TWinControl& page) {
  std::vector<TPlaced> items;
  Place(page, 0, 0, 0, items);
  std::string edits;
  std::string clickable;
  for (const TPlaced& item : items) {
    const platform::TControl& control = *item.Control;
    if (control.Name.empty()) continue;
    std::string& list = dynamic_cast<const platform::TEdit*>(&control) != nullptr ? edits : clickable;
    const bool reacts = &list == &edits || dynamic_cast<const platform::TCheckBox*>(&control) != nullptr ||
                        static_cast<bool>(control.OnClick);
    if (!reacts) continue;
    list += (list.empty() ? "" : ", ") + PrintableText(control.Name);
  }
  return "Edits: " + (edits.empty() ? std::string("none") : edits) +
         ". Click: " + (clickable.empty() ? std::string("none") : clickable) + ".";
}

}  // namespace messenger
