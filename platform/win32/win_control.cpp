// The controls over real windows: each windowed control is a window of the
// system's own class (BUTTON, EDIT) or of ours (forms), each label a STATIC
// window in its parent's window. The windows tell their controls of every
// change; the controls keep their windows in step through the hooks.

#include <map>
#include <string>
#include <vector>

#include "control_hooks.h"
#include "loop_internal.h"
#include "platform/controls.h"
#include "window_internal.h"
#include "window_names.h"
#include "windows_api.h"

namespace platform {
namespace {

struct TRegistry {
  std::map<HWND, TWinControl*> Controls;         // a windowed control's own window
  std::map<const TControl*, ::HWND> LabelWindows;  // a label's STATIC window
  std::map<::HWND, TControl*> LabelsByWindow;
  std::map<::HWND, WNDPROC> SystemProcs;           // of the subclassed system windows
};

TRegistry& Registry() {
  static auto* registry = new TRegistry;
  return *registry;
}

TWinControl* ControlOf(HWND window) {
  auto it = Registry().Controls.find(window);
  return it == Registry().Controls.end() ? nullptr : it->second;
}

TControl* LabelOf(::HWND window) {
  auto it = Registry().LabelsByWindow.find(window);
  return it == Registry().LabelsByWindow.end() ? nullptr : it->second;
}

LRESULT CALLBACK SubclassProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void Subclass(::HWND window) {
  const auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  Registry().SystemProcs[window] = old;
}

void SetGuiFont(::HWND window) {
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

std::string WindowText(::HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(window, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

void SetTextIfChanged(::HWND window, const std::string& text) {
  if (WindowText(window) != text) SetWindowTextA(window, text.c_str());
}

struct TNativeKind {
  const char* ClassName;
  DWORD Style;
  DWORD ExStyle;
};

DWORD AlignmentStyle(TAlignment alignment, DWORD left, DWORD right, DWORD center) {
  switch (alignment) {
    case TAlignment::RightJustify:
      return right;
    case TAlignment::Center:
      return center;
    case TAlignment::LeftJustify:
      break;
  }
  return left;
}

TNativeKind KindOf(const TWinControl& control) {
  if (auto* form = dynamic_cast<const TForm*>(&control))
    return {nullptr, form->BorderStyle == TBorderStyle::None ? 0u : static_cast<DWORD>(WS_CAPTION | WS_SYSMENU), 0};
  if (dynamic_cast<const TGroupBox*>(&control)) return {"BUTTON", BS_GROUPBOX, 0};
  if (auto* memo = dynamic_cast<const TMemo*>(&control)) {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                  AlignmentStyle(memo->Alignment, ES_LEFT, ES_RIGHT, ES_CENTER);
    if (!memo->WordWrap) style |= ES_AUTOHSCROLL;
    if (memo->ScrollBars == TScrollStyle::Vertical || memo->ScrollBars == TScrollStyle::Both) style |= WS_VSCROLL;
    if (memo->ScrollBars == TScrollStyle::Horizontal || memo->ScrollBars == TScrollStyle::Both) style |= WS_HSCROLL;
    return {"EDIT", style, WS_EX_CLIENTEDGE};
  }
  if (dynamic_cast<const TEdit*>(&control)) return {"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
  if (dynamic_cast<const TButton*>(&control)) return {"BUTTON", BS_PUSHBUTTON, 0};
  if (auto* box = dynamic_cast<const TCheckBox*>(&control))
    // RightJustify puts the box on the right, its caption on the left.
    return {"BUTTON", static_cast<DWORD>(BS_CHECKBOX | (box->Alignment == TAlignment::RightJustify ? BS_LEFTTEXT : 0)),
            0};
  return {nullptr, 0, 0};
}

// The label's STATIC window follows the label: made, moved, shown, hidden and
// given its text while the label's parent has a window; gone without one.
void DestroyLabelWindow(const TControl& label) {
  auto it = Registry().LabelWindows.find(&label);
  if (it == Registry().LabelWindows.end()) return;
  const ::HWND window = it->second;
  Registry().LabelWindows.erase(it);
  Registry().LabelsByWindow.erase(window);
  Registry().SystemProcs.erase(window);
  ::DestroyWindow(window);
}

// A label is drawn on its parent, under every windowed control, as the
// toolkit draws it: an edit that it overlaps stays whole. Windows puts each
// new child window under its siblings, so the labels go down again whenever
// a window joins them.
void LowerLabels(const TWinControl* parent) {
  if (parent == nullptr) return;
  // Moved down last to first: the first label ends lowest, and a later one
  // lies over an earlier one, as the toolkit paints them in their order.
  const std::vector<TControl*>& children = parent->Controls();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto found = Registry().LabelWindows.find(*it);
    if (found != Registry().LabelWindows.end())
      ::SetWindowPos(found->second, BottomOfZOrder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void SyncLabel(TLabel& label) {
  TWinControl* parent = label.Parent();
  if (parent == nullptr || !parent->HandleAllocated()) {
    DestroyLabelWindow(label);
    return;
  }
  const ::HWND parentWindow = Native(parent->Handle());
  auto it = Registry().LabelWindows.find(&label);
  ::HWND window = it == Registry().LabelWindows.end() ? nullptr : it->second;
  if (window != nullptr && GetAncestor(window, GA_PARENT) != parentWindow) {
    DestroyLabelWindow(label);
    window = nullptr;
  }
  if (window == nullptr) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | SS_NOTIFY | AlignmentStyle(label.Alignment, SS_LEFT, SS_RIGHT, SS_CENTER);
    if (!label.WordWrap && label.Alignment == TAlignment::LeftJustify) style |= SS_LEFTNOWORDWRAP;
    window = CreateWindowExA(0, "STATIC", label.Caption().c_str(), style, label.Left(), label.Top(), label.Width(),
                             label.Height(), parentWindow, nullptr, OwnModule(), nullptr);
    if (window == nullptr) return;
    SetGuiFont(window);
    Subclass(window);
    Registry().LabelWindows[&label] = window;
    Registry().LabelsByWindow[window] = &label;
    LowerLabels(parent);
  }
  SetTextIfChanged(window, label.Caption());
  SetWindowName(window, label.Name);
  SetWindowColour(window, label.FontColor);
  ::SetWindowPos(window, nullptr, label.Left(), label.Top(), label.Width() < 0 ? 0 : label.Width(),
                 label.Height() < 0 ? 0 : label.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window, label.Visible() ? SW_SHOWNA : SW_HIDE);
}

// A user's doing in a control of ours, as its parent hears it.
bool HandleCommand(::HWND child, WORD code) {
  if (TControl* label = LabelOf(child)) {
    if (code != STN_CLICKED) return false;
    RunGuarded([label] { label->Click(); });
    return true;
  }
  TWinControl* control = ControlOf(FromNative(child));
  if (control == nullptr) return false;
  if ((dynamic_cast<TButton*>(control) || dynamic_cast<TCheckBox*>(control)) && code == BN_CLICKED) {
    RunGuarded([control] { control->Click(); });
    return true;
  }
  if ((dynamic_cast<TEdit*>(control) || dynamic_cast<TMemo*>(control)) && code == EN_CHANGE) {
    const std::string text = WindowText(child);
    if (text != control->Text()) RunGuarded([control, &text] { control->SetText(text); });
    return true;
  }
  return false;
}

bool LabelColour(HDC context, ::HWND child, LRESULT& brush) {
  TControl* label = LabelOf(child);
  if (label == nullptr) return false;
  const std::uint32_t colour = label->FontColor;  // 0x00BBGGRR, as COLORREF is
  SetTextColor(context, static_cast<COLORREF>(colour));
  SetBkMode(context, TRANSPARENT);
  brush = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  return true;
}

LRESULT CALLBACK SubclassProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = Registry().SystemProcs.find(window);
  const WNDPROC next = it == Registry().SystemProcs.end() ? nullptr : it->second;
  return ControlWindowMessage(window, message, wParam, lParam, next);
}

}  // namespace

namespace {

// The pointer over a control of ours, where its Cursor asks for another.
bool SetControlCursor(::HWND window) {
  const TControl* control = LabelOf(window);
  if (control == nullptr) control = ControlOf(FromNative(window));
  if (control == nullptr || control->Cursor != TCursor::HandPoint) return false;
  SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
  return true;
}

}  // namespace

LRESULT ControlWindowMessage(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC next) {
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && SetControlCursor(window)) return TRUE;
  if (message == WM_COMMAND && lParam != 0 && HandleCommand(reinterpret_cast<::HWND>(lParam), HIWORD(wParam)))
    return 0;
  if (message == WM_CTLCOLORSTATIC) {
    LRESULT brush = 0;
    if (LabelColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<::HWND>(lParam), brush)) return brush;
  }
  const LRESULT result = next != nullptr ? CallWindowProcA(next, window, message, wParam, lParam)
                                         : DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_WINDOWPOSCHANGED) ControlWindowChanged(FromNative(window));
  if (message == WM_NCDESTROY) {
    ForgetWindowName(window);
    Registry().SystemProcs.erase(window);
    if (TControl* label = LabelOf(window)) {
      Registry().LabelWindows.erase(label);
      Registry().LabelsByWindow.erase(window);
    }
    ControlWindowDestroyed(FromNative(window));
  }
  return result;
}

TWinControl* FindControl(HWND window) { return ControlOf(window); }

void ReleaseControlWindows() {
  TRegistry& registry = Registry();
  while (!registry.LabelWindows.empty()) DestroyLabelWindow(*registry.LabelWindows.begin()->first);
  for (const auto& [window, procedure] : registry.SystemProcs)
    if (::IsWindow(window)) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  registry.SystemProcs.clear();
}

void ControlWindowChanged(HWND window) {
  TWinControl* control = ControlOf(window);
  if (!control) return;
  const TWindowRect rect = GetWindowRect(window);
  control->FLeft = rect.Left;
  control->FTop = rect.Top;
  control->FWidth = rect.Width;
  control->FHeight = rect.Height;
  control->FVisible = WindowShownFlag(window);
}

void ControlWindowDestroyed(HWND window) {
  if (TWinControl* control = ControlOf(window)) control->DetachHandle();
}

void ControlPropertiesChanged(TControl& control) {
  if (auto* label = dynamic_cast<TLabel*>(&control)) {
    SyncLabel(*label);
    return;
  }
  auto* windowed = dynamic_cast<TWinControl*>(&control);
  if (windowed == nullptr) return;
  // A control put into a parent that has its window gets its own, as it shows there.
  if (!windowed->HandleAllocated()) {
    if (windowed->Parent() != nullptr && windowed->Parent()->HandleAllocated()) windowed->Handle();
    return;
  }
  const ::HWND window = Native(windowed->Handle());
  SetTextIfChanged(window, windowed->Caption());
  SetWindowName(window, windowed->Name);
  if (auto* box = dynamic_cast<TCheckBox*>(windowed))
    SendMessageA(window, BM_SETCHECK, box->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ControlGoing(TControl& control) { DestroyLabelWindow(control); }

TWinControl::~TWinControl() {
  for (TControl* child : FControls) {
    child->FParent = nullptr;
    DestroyLabelWindow(*child);
  }
  FControls.clear();
  if (FHandle != 0) {
    const HWND window = FHandle;
    DetachHandle();
    DestroyWindow(window);
  }
}

void TWinControl::DetachHandle() {
  Registry().Controls.erase(FHandle);
  FHandle = 0;
}

HWND TWinControl::Handle() {
  if (FHandle != 0) return FHandle;
  HWND parent = FParent ? FParent->Handle() : FParentWindow;
  if (parent != 0 && !IsWindow(parent)) parent = 0;
  const TNativeKind kind = KindOf(*this);
  const bool system = kind.ClassName != nullptr;
  DWORD style = kind.Style | WS_CLIPSIBLINGS | (parent != 0 ? WS_CHILD : WS_POPUP);
  // A group box draws its frame and ground over its children unless they are cut out.
  style |= WS_CLIPCHILDREN;
  if (TabStop) style |= WS_TABSTOP;
  const ::HWND window = CreateWindowExA(kind.ExStyle, system ? kind.ClassName : PlainWindowClass(), FCaption.c_str(),
                                        style, 0, 0, 0, 0, Native(parent), nullptr, OwnModule(), nullptr);
  if (window == nullptr) return 0;
  if (system) Subclass(window);
  SetGuiFont(window);
  FHandle = FromNative(window);
  Registry().Controls[FHandle] = this;
  SetWindowName(window, Name);
  if (auto* box = dynamic_cast<TCheckBox*>(this))
    SendMessageA(window, BM_SETCHECK, box->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  // Set before the window reports back, so the report finds what it was given.
  const bool visible = FVisible;
  SetWindowPos(FHandle, 0, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER);
  FVisible = visible;
  ShowWindow(FHandle, FVisible ? SW_SHOW : SW_HIDE);
  // Its controls show in it: each gets its window now.
  const std::vector<TControl*> children = FControls;
  for (TControl* child : children) ControlPropertiesChanged(*child);
  LowerLabels(FParent);
  return FHandle;
}

}  // namespace platform
