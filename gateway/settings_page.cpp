#include <cstdint>
#include <functional>
#include <utility>

#include "gateway/page_bitmap.h"
#include "gateway/shell.h"

namespace gateway {

namespace {

constexpr char SettingsCaption[] = "Settings";
constexpr char TocHostCaption[] = "TOC hostname:";
constexpr char TocPortCaption[] = "TOC port:";
constexpr char LocalPortCaption[] = "Local port:";
constexpr char StatusCaption[] = "Make an IRC connection to 127.0.0.1";
constexpr char SaveCaption[] = "Save";
constexpr char ResetCaption[] = "Reset";
constexpr char SystrayCaption[] = "Systray Alerts";
constexpr char ProxyCaption[] = "Enable proxy service";

struct TBounds {
  std::int32_t Left, Top, Width, Height;
};

// Left, top, width and height within the parent, in the disclaimer state.
constexpr TBounds InfoGroupBoxBounds = {11, 12, 363, 280};
constexpr TBounds InfoMemoBounds = {12, 15, 336, 242};
constexpr TBounds SettingsGroupBoxBounds = {11, 296, 363, 100};
constexpr TBounds TocHostLabelBounds = {15, 44, 200, 30};
constexpr TBounds TocPortLabelBounds = {15, 74, 200, 20};
constexpr TBounds LocalPortLabelBounds = {199, 44, 71, 30};
constexpr TBounds StatusLabelBounds = {147, 19, 200, 20};  // right edge 347
constexpr TBounds MoreLabelBounds = {314, 260, 34, 12};
constexpr TBounds SaveButtonBounds = {277, 71, 70, 22};
constexpr TBounds ResetButtonBounds = {198, 71, 70, 22};
constexpr TBounds LocalPortEditBounds = {258, 42, 90, 20};
constexpr TBounds TocPortEditBounds = {95, 71, 94, 20};
constexpr TBounds TocHostEditBounds = {95, 42, 94, 20};
constexpr std::int32_t SystrayCheckBoxLeft = 289, SystrayCheckBoxTop = 0, SystrayCheckBoxWidth = 85;
constexpr std::int32_t ProxyCheckBoxLeft = 15, ProxyCheckBoxTop = 18, ProxyCheckBoxWidth = 120;

template <typename TControlKind>
TControlKind* CreateControl(platform::TForm* owner, platform::TWinControl* parent, const char* name) {
  auto* control = new TControlKind(owner);
  control->SetParent(parent);
  control->Name = name;
  return control;
}

void Place(platform::TControl* control, const TBounds& bounds) {
  control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void PlaceAt(platform::TControl* control, std::int32_t left, std::int32_t top, std::int32_t width) {
  control->SetBounds(left, top, width, control->Height());
}

// The caption goes first, so that an auto-sized label starts with the
// table's bounds and only later captions move its free edge.
platform::TLabel* CreateLabel(platform::TForm* owner, platform::TWinControl* parent, const char* name,
                              const char* caption, const TBounds& bounds) {
  auto* label = CreateControl<platform::TLabel>(owner, parent, name);
  label->WordWrap = false;
  label->SetCaption(caption);
  Place(label, bounds);
  return label;
}

platform::TButton* CreateButton(platform::TForm* owner, platform::TWinControl* parent, const char* name,
                                const char* caption, const TBounds& bounds, std::function<void()> onClick) {
  auto* button = CreateControl<platform::TButton>(owner, parent, name);
  Place(button, bounds);
  button->SetCaption(caption);
  button->TabStop = true;
  button->OnClick = std::move(onClick);
  return button;
}

platform::TEdit* CreateEdit(platform::TForm* owner, platform::TWinControl* parent, const char* name,
                            const TBounds& bounds) {
  auto* edit = CreateControl<platform::TEdit>(owner, parent, name);
  Place(edit, bounds);
  edit->TabStop = true;
  return edit;
}

}  // namespace

void TGateway::CreatePageControls(platform::HMODULE module) {
  InfoGroupBox = CreateControl<platform::TGroupBox>(SettingsForm, SettingsForm, "InfoGroupBox");
  Place(InfoGroupBox, InfoGroupBoxBounds);

  PageBitmap = new platform::TBitmap();
  PageBitmap->LoadFromResourceName(module, PageBitmapResource);

  InfoMemo = CreateControl<platform::TMemo>(SettingsForm, InfoGroupBox, "InfoMemo");
  Place(InfoMemo, InfoMemoBounds);
  InfoMemo->ScrollBars = platform::TScrollStyle::Vertical;
  InfoMemo->Alignment = platform::TAlignment::Center;
  InfoMemo->WordWrap = true;

  SettingsGroupBox = CreateControl<platform::TGroupBox>(SettingsForm, SettingsForm, "SettingsGroupBox");
  Place(SettingsGroupBox, SettingsGroupBoxBounds);
  SettingsGroupBox->SetCaption(SettingsCaption);

  TocHostLabel = CreateLabel(SettingsForm, SettingsGroupBox, "TocHostLabel", TocHostCaption, TocHostLabelBounds);
  TocPortLabel = CreateLabel(SettingsForm, SettingsGroupBox, "TocPortLabel", TocPortCaption, TocPortLabelBounds);
  LocalPortLabel =
      CreateLabel(SettingsForm, SettingsGroupBox, "LocalPortLabel", LocalPortCaption, LocalPortLabelBounds);

  // Right-aligned and auto-sized: each new status keeps the right edge at 347.
  StatusLabel = CreateControl<platform::TLabel>(SettingsForm, SettingsGroupBox, "StatusLabel");
  StatusLabel->Alignment = platform::TAlignment::RightJustify;
  StatusLabel->AutoSize = true;
  StatusLabel->WordWrap = false;
  StatusLabel->SetCaption(StatusCaption);
  Place(StatusLabel, StatusLabelBounds);

  MoreLabel = CreateControl<platform::TLabel>(SettingsForm, InfoGroupBox, "MoreLabel");
  MoreLabel->AutoSize = false;
  MoreLabel->Alignment = platform::TAlignment::RightJustify;
  MoreLabel->WordWrap = false;
  Place(MoreLabel, MoreLabelBounds);
  MoreLabel->FontColor = platform::clBlue;
  MoreLabel->Cursor = platform::TCursor::HandPoint;
  MoreLabel->OnClick = [this] { SwitchDisclaimer(); };

  SaveButton = CreateButton(SettingsForm, SettingsGroupBox, "SaveButton", SaveCaption, SaveButtonBounds,
                            [this] { SaveSettings(); });
  ResetButton = CreateButton(SettingsForm, SettingsGroupBox, "ResetButton", ResetCaption, ResetButtonBounds,
                             [this] { LoadSettings(); });

  LocalPortEdit = CreateEdit(SettingsForm, SettingsGroupBox, "LocalPortEdit", LocalPortEditBounds);
  TocPortEdit = CreateEdit(SettingsForm, SettingsGroupBox, "TocPortEdit", TocPortEditBounds);
  TocHostEdit = CreateEdit(SettingsForm, SettingsGroupBox, "TocHostEdit", TocHostEditBounds);

  SystrayCheckBox = CreateControl<platform::TCheckBox>(SettingsForm, SettingsForm, "SystrayCheckBox");
  PlaceAt(SystrayCheckBox, SystrayCheckBoxLeft, SystrayCheckBoxTop, SystrayCheckBoxWidth);
  SystrayCheckBox->SetCaption(SystrayCaption);
  SystrayCheckBox->Alignment = platform::TAlignment::RightJustify;  // caption left of the box
  SystrayCheckBox->TabStop = false;

  ProxyCheckBox = CreateControl<platform::TCheckBox>(SettingsForm, SettingsGroupBox, "ProxyCheckBox");
  PlaceAt(ProxyCheckBox, ProxyCheckBoxLeft, ProxyCheckBoxTop, ProxyCheckBoxWidth);
  ProxyCheckBox->SetCaption(ProxyCaption);
  ProxyCheckBox->Alignment = platform::TAlignment::LeftJustify;  // caption right of the box
  ProxyCheckBox->TabStop = true;
  ProxyCheckBox->OnClick = [this] { ProxySwitch(); };
}

}  // namespace gateway
