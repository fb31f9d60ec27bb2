#include <algorithm>
#include <climits>

#include "platform/controls.h"
#include "control_hooks.h"

namespace platform {
namespace {

// The sizes the toolkit gives each kind of control when it is made.
struct TDefaultSize {
  std::int32_t Width;
  std::int32_t Height;
};
constexpr TDefaultSize MemoSize{185, 89};
constexpr TDefaultSize EditSize{121, 21};
constexpr TDefaultSize ButtonSize{75, 25};
constexpr TDefaultSize CheckBoxSize{97, 17};
constexpr std::int32_t LabelHeight = 13;

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) { FVisible = false; }

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
  FWidth = MemoSize.Width;
  FHeight = MemoSize.Height;
  TabStop = true;
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  FWidth = EditSize.Width;
  FHeight = EditSize.Height;
  TabStop = true;
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  FWidth = ButtonSize.Width;
  FHeight = ButtonSize.Height;
  TabStop = true;
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  FWidth = CheckBoxSize.Width;
  FHeight = CheckBoxSize.Height;
  TabStop = true;
}

void TCheckBox::SetChecked(bool checked) {
  if (checked == FChecked) return;
  FChecked = checked;
  ControlPropertiesChanged(*this);
  TControl::Click();
}

void TCheckBox::Click() { SetChecked(!FChecked); }

TLabel::TLabel(TComponent* owner) : TControl(owner) { FHeight = LabelHeight; }

void TLabel::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  if (!AutoSize) return;
  const std::size_t limit = static_cast<std::size_t>(INT32_MAX / FontCharWidth);
  const std::int64_t width = static_cast<std::int64_t>(caption.size() > limit ? limit : caption.size()) * FontCharWidth;
  std::int64_t left = FLeft;
  // The edge that the alignment names stays where it is.
  if (Alignment == TAlignment::RightJustify)
    left = std::int64_t{FLeft} + FWidth - width;
  else if (Alignment == TAlignment::Center)
    left = std::int64_t{FLeft} + (FWidth - width) / 2;
  left = std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX);
  SetBounds(static_cast<std::int32_t>(left), FTop, static_cast<std::int32_t>(width), FHeight);
}

}  // namespace platform
