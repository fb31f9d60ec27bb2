// A host in another module sees a page only through its windows: the model
// of controls made from them, whose clicks and texts go back to the windows.

#include <string>
#include <vector>

#include "platform/controls.h"
#include "window_internal.h"
#include "window_names.h"
#include "windows_api.h"

namespace platform {
namespace {

constexpr std::size_t ClassNameSize = 64;
constexpr char PlainClassPrefix[] = "PelmoWindow";

// A user's click on the window, as its parent hears it.
void ClickWindow(::HWND window, WORD code) {
  const ::HWND parent = GetAncestor(window, GA_PARENT);
  const WPARAM command = MAKEWPARAM(GetDlgCtrlID(window), code);
  if (parent != nullptr) SendMessageA(parent, WM_COMMAND, command, reinterpret_cast<LPARAM>(window));
}

class TButtonModel : public TButton {
 public:
  TButtonModel(TComponent* owner, ::HWND window) : TButton(owner), FWindow(window) {}
  void Click() override { ClickWindow(FWindow, BN_CLICKED); }

 private:
  ::HWND FWindow;
};

class TCheckBoxModel : public TCheckBox {
 public:
  TCheckBoxModel(TComponent* owner, ::HWND window) : TCheckBox(owner), FWindow(window) {}
  void Click() override { ClickWindow(FWindow, BN_CLICKED); }

 private:
  ::HWND FWindow;
};

class TLabelModel : public TLabel {
 public:
  TLabelModel(TComponent* owner, ::HWND window) : TLabel(owner), FWindow(window) { AutoSize = false; }
  void Click() override { ClickWindow(FWindow, STN_CLICKED); }

 private:
  ::HWND FWindow;
};

// Typing into an edit or a memo: the text goes into the window, whose module
// hears it as the user's change.
template <typename TBase>
class TTextModel : public TBase {
 public:
  TTextModel(TComponent* owner, ::HWND window) : TBase(owner), FWindow(window) {}
  void SetCaption(const std::string& caption) override {
    TBase::SetCaption(caption);
    if (FWindow != nullptr) SetWindowTextA(FWindow, caption.c_str());
  }
  void Adopt(const std::string& text) {
    const ::HWND window = FWindow;
    FWindow = nullptr;  // the window's own text, not a change
    SetCaption(text);
    FWindow = window;
  }

 private:
  ::HWND FWindow;
};

std::string ClassOf(::HWND window) {
  char name[ClassNameSize] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(::HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextA(window, text.data(), length + 1))));
  return text;
}

bool SameClass(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// The model of one window, made the child of parent; null for a kind it does not know.
TControl* ModelOf(::HWND window, TWinControl* parent, TComponent* owner) {
  const std::string className = ClassOf(window);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const std::string text = TextOf(window);
  TControl* control = nullptr;
  if (SameClass(className, "BUTTON")) {
    const LONG kind = style & BS_TYPEMASK;
    if (kind == BS_GROUPBOX) {
      control = new TGroupBox(owner);
    } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
      auto* box = new TCheckBoxModel(owner, window);
      box->Alignment = (style & BS_LEFTTEXT) ? TAlignment::RightJustify : TAlignment::LeftJustify;
      box->TCheckBox::SetChecked(SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED);
      control = box;
    } else {
      control = new TButtonModel(owner, window);
    }
    control->SetCaption(text);
  } else if (SameClass(className, "EDIT")) {
    if (style & ES_MULTILINE) {
      auto* memo = new TTextModel<TMemo>(owner, window);
      memo->WordWrap = !(style & ES_AUTOHSCROLL);
      memo->Alignment = (style & ES_CENTER) ? TAlignment::Center
                        : (style & ES_RIGHT) ? TAlignment::RightJustify
                                             : TAlignment::LeftJustify;
      memo->ScrollBars = (style & WS_VSCROLL) ? TScrollStyle::Vertical : TScrollStyle::None;
      memo->Adopt(text);
      control = memo;
    } else {
      auto* edit = new TTextModel<TEdit>(owner, window);
      edit->Adopt(text);
      control = edit;
    }
  } else if (SameClass(className, "STATIC")) {
    auto* label = new TLabelModel(owner, window);
    const LONG align = style & SS_TYPEMASK;
    label->Alignment = align == SS_RIGHT ? TAlignment::RightJustify
                       : align == SS_CENTER ? TAlignment::Center
                                            : TAlignment::LeftJustify;
    std::uint32_t colour = 0;
    if (WindowColour(window, colour)) label->FontColor = colour;
    label->SetCaption(text);
    control = label;
  } else if (className.rfind(PlainClassPrefix, 0) == 0) {
    control = new TGroupBox(owner);  // a plain window inside the page holds controls
    control->SetCaption(text);
  }
  if (control == nullptr) return nullptr;
  control->Name = WindowName(window);
  const TWindowRect rect = GetWindowRect(FromNative(window));
  control->SetBounds(rect.Left, rect.Top, rect.Width, rect.Height);
  control->SetVisible((style & WS_VISIBLE) != 0);
  control->SetParent(parent);
  return control;
}

void AddChildren(::HWND window, TWinControl& parent, TComponent* owner) {
  std::vector<::HWND> children;
  for (::HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (::HWND child : children) {
    TControl* control = ModelOf(child, &parent, owner);
    if (auto* container = dynamic_cast<TWinControl*>(control)) AddChildren(child, *container, owner);
  }
}

}  // namespace

std::unique_ptr<TWinControl> ControlsOfWindow(HWND window) {
  if (!IsWindow(window)) return nullptr;
  const ::HWND native = Native(window);
  auto form = std::make_unique<TForm>(nullptr);
  const LONG style = GetWindowLongA(native, GWL_STYLE);
  form->BorderStyle = (style & WS_CAPTION) == WS_CAPTION ? TBorderStyle::Single : TBorderStyle::None;
  form->Name = WindowName(native);
  form->SetCaption(TextOf(native));
  const TWindowRect rect = GetWindowRect(window);
  form->SetBounds(rect.Left, rect.Top, rect.Width, rect.Height);
  form->SetVisible((style & WS_VISIBLE) != 0);
  AddChildren(native, *form, form.get());
  return form;
}

}  // namespace platform
