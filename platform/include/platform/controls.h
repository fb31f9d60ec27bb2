#pragma once
// Forms and controls with the properties that the preferences page uses. The
// model holds everything needed to draw a page; nothing is drawn here.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/window.h"

namespace platform {

enum class TAlignment { LeftJustify, RightJustify, Center };
enum class TCursor { Default, HandPoint };
enum class TScrollStyle { None, Horizontal, Vertical, Both };
enum class TBorderStyle { None, Single };

// Width of one character of the fixed font metric, for auto-sized labels.
constexpr std::int32_t FontCharWidth = 6;
constexpr std::uint32_t clBlue = 0xFF0000;  // Windows colour order: 0x00BBGGRR
constexpr std::uint32_t clWindowText = 0x000000;

class TWinControl;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;  // leaves its parent

  virtual const char* ClassName() const = 0;

  std::int32_t Left() const { return FLeft; }
  std::int32_t Top() const { return FTop; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  void SetLeft(std::int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(std::int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(std::int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(std::int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }

  TWinControl* Parent() const { return FParent; }
  // Throws std::invalid_argument for a parent that lies inside this control.
  void SetParent(TWinControl* parent);

  // Caption of labels, buttons, boxes and forms; the text of edits and memos.
  const std::string& Caption() const { return FCaption; }
  virtual void SetCaption(const std::string& caption);
  const std::string& Text() const { return FCaption; }
  void SetText(const std::string& text) { SetCaption(text); }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  std::string Name;  // for hosts and tests that find controls by name
  TCursor Cursor = TCursor::Default;
  std::uint32_t FontColor = clWindowText;
  bool TabStop = false;

  // Runs OnClick; a check box toggles its state instead (see TCheckBox). An
  // exception of the handler goes to the caller (the loop, for a posted click).
  virtual void Click();
  std::function<void()> OnClick;

 protected:
  std::int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  std::string FCaption;
  bool FVisible = true;
  TWinControl* FParent = nullptr;

 private:
  friend class TWinControl;  // unlinks its children when it goes
};

// A control with a window of its own; its children are drawn inside it. Once
// the window exists, SetWindowPos and ShowWindow on it and the properties agree.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;  // destroys its window; its child controls lose their parent

  const std::vector<TControl*>& Controls() const { return FControls; }
  // The window, created on first use (with the bounds and visibility it has).
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  // A window that is not a control of ours as parent (the host's page window).
  HWND ParentWindow() const;
  void SetParentWindow(HWND parent);

  void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
  void SetVisible(bool visible) override;

 private:
  friend class TControl;
  // The window registry reports changes made through the window functions.
  friend void ControlWindowChanged(HWND window);
  friend void ControlWindowDestroyed(HWND window);
  void DetachHandle();

  std::vector<TControl*> FControls;
  HWND FHandle = 0;
  HWND FParentWindow = 0;
};

// The control whose window this is, as the VCL's FindControl finds it; null
// for a window that belongs to no control (the host's own, or a destroyed one).
TWinControl* FindControl(HWND window);

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);  // hidden until shown
  const char* ClassName() const override { return "TForm"; }
  TBorderStyle BorderStyle = TBorderStyle::Single;
};

class TGroupBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  const char* ClassName() const override { return "TGroupBox"; }
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  const char* ClassName() const override { return "TMemo"; }
  TAlignment Alignment = TAlignment::LeftJustify;
  bool WordWrap = true;
  TScrollStyle ScrollBars = TScrollStyle::None;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  const char* ClassName() const override { return "TEdit"; }
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  const char* ClassName() const override { return "TButton"; }
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  const char* ClassName() const override { return "TCheckBox"; }
  bool Checked() const { return FChecked; }
  // Runs OnClick exactly when the state changes.
  void SetChecked(bool checked);
  // A user's click: the state toggles, which runs OnClick.
  void Click() override;
  // RightJustify puts the box on the right of its caption, LeftJustify on the left.
  TAlignment Alignment = TAlignment::RightJustify;

 private:
  bool FChecked = false;
};

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  const char* ClassName() const override { return "TLabel"; }
  // With AutoSize the width follows the text (FontCharWidth per character); a
  // right-aligned label keeps its right edge, a left-aligned one its left edge.
  void SetCaption(const std::string& caption) override;
  TAlignment Alignment = TAlignment::LeftJustify;
  bool AutoSize = true;
  bool WordWrap = false;
};

// The controls that a page's window tree shows, as a host sees them when the
// page is another module's: each window's kind, text, place, state and the
// name its control gave it. A click on one of them clicks its window, a new
// text goes into its window; the model is as the windows were when it was
// made. Null for no window. Only where each module has a backend of its own
// (Windows); elsewhere the host reaches the page's controls through
// FindControl, and this is always null.
std::unique_ptr<TWinControl> ControlsOfWindow(HWND window);

// A bitmap loaded from a module's resource.
class TBitmap {
 public:
  TBitmap() = default;
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  bool LoadFromResourceName(HMODULE module, const char* name);  // false when missing
  HBITMAP Handle() const { return FHandle; }
  std::int32_t Width() const;
  std::int32_t Height() const;
  std::int32_t BitsPerPixel() const;

 private:
  HBITMAP FHandle = 0;
};

}  // namespace platform
