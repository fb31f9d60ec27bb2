// The preferences page: every control where the layout puts it, and the
// switch between the disclaimer and the information text.

#include <gtest/gtest.h>

#include <string>

#include "gateway/memo_texts.h"
#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "tests/support/gateway_harness.h"

namespace {

using support::TGatewayHarness;

constexpr std::int32_t AnyHeight = -1;

struct TControlRow {
  const platform::TControl* Control;
  const char* Name;
  const char* Kind;
  const platform::TControl* Parent;
  std::int32_t Left, Top, Width, Height;
  const char* Caption;
};

TEST(Page, ControlsStandWhereTheLayoutPutsThem) {
  support::TGatewayOptions options;
  options.RunFirstTick = false;
  TGatewayHarness gateway(options);

  const TControlRow rows[] = {
      {gateway::InfoGroupBox, "InfoGroupBox", "TGroupBox", gateway::SettingsForm, 11, 12, 363, 280, "Disclaimer"},
      {gateway::InfoMemo, "InfoMemo", "TMemo", gateway::InfoGroupBox, 12, 15, 336, 242, nullptr},
      {gateway::SettingsGroupBox, "SettingsGroupBox", "TGroupBox", gateway::SettingsForm, 11, 296, 363, 100, "Settings"},
      {gateway::TocHostLabel, "TocHostLabel", "TLabel", gateway::SettingsGroupBox, 15, 44, 200, 30,
       "TOC hostname:"},
      {gateway::TocPortLabel, "TocPortLabel", "TLabel", gateway::SettingsGroupBox, 15, 74, 200, 20,
       "TOC port:"},
      {gateway::LocalPortLabel, "LocalPortLabel", "TLabel", gateway::SettingsGroupBox, 199, 44, 71, 30,
       "Local port:"},
      {gateway::StatusLabel, "StatusLabel", "TLabel", gateway::SettingsGroupBox, 147, 19, 200, 20,
       "Make an IRC connection to 127.0.0.1"},
      {gateway::MoreLabel, "MoreLabel", "TLabel", gateway::InfoGroupBox, 314, 260, 34, 12, "...more"},
      {gateway::SaveButton, "SaveButton", "TButton", gateway::SettingsGroupBox, 277, 71, 70, 22, "Save"},
      {gateway::ResetButton, "ResetButton", "TButton", gateway::SettingsGroupBox, 198, 71, 70, 22,
       "Reset"},
      {gateway::LocalPortEdit, "LocalPortEdit", "TEdit", gateway::SettingsGroupBox, 258, 42, 90, 20, ""},
      {gateway::TocPortEdit, "TocPortEdit", "TEdit", gateway::SettingsGroupBox, 95, 71, 94, 20, ""},
      {gateway::TocHostEdit, "TocHostEdit", "TEdit", gateway::SettingsGroupBox, 95, 42, 94, 20, ""},
      {gateway::SystrayCheckBox, "SystrayCheckBox", "TCheckBox", gateway::SettingsForm, 289, 0, 85, AnyHeight,
       "Systray Alerts"},
      {gateway::ProxyCheckBox, "ProxyCheckBox", "TCheckBox", gateway::SettingsGroupBox, 15, 18, 120,
       AnyHeight, "Enable proxy service"},
  };
  for (const TControlRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const platform::TControl* control = row.Control;
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name, row.Name);
    EXPECT_STREQ(control->ClassName(), row.Kind);
    EXPECT_EQ(static_cast<const platform::TControl*>(control->Parent()), row.Parent);
    EXPECT_EQ(control->Owner(), gateway::SettingsForm);
    EXPECT_EQ(control->Left(), row.Left);
    EXPECT_EQ(control->Top(), row.Top);
    EXPECT_EQ(control->Width(), row.Width);
    if (row.Height != AnyHeight) {
      EXPECT_EQ(control->Height(), row.Height);
    }
    if (row.Caption != nullptr) {
      EXPECT_EQ(control->Caption(), row.Caption);
    }
  }

  EXPECT_EQ(gateway::InfoMemo->ScrollBars, platform::TScrollStyle::Vertical);
  EXPECT_EQ(gateway::InfoMemo->Alignment, platform::TAlignment::Center);
  EXPECT_TRUE(gateway::InfoMemo->WordWrap);
  EXPECT_FALSE(gateway::MoreLabel->AutoSize);
  EXPECT_EQ(gateway::MoreLabel->Alignment, platform::TAlignment::RightJustify);
  EXPECT_EQ(gateway::MoreLabel->FontColor, platform::clBlue);
  EXPECT_EQ(gateway::MoreLabel->Cursor, platform::TCursor::HandPoint);
  EXPECT_EQ(gateway::SystrayCheckBox->Alignment, platform::TAlignment::RightJustify);
  EXPECT_FALSE(gateway::SystrayCheckBox->TabStop);
  for (const platform::TControl* focusable :
       std::initializer_list<const platform::TControl*>{gateway::SaveButton, gateway::ResetButton,
                                                       gateway::LocalPortEdit, gateway::TocPortEdit,
                                                       gateway::TocHostEdit, gateway::ProxyCheckBox}) {
    EXPECT_TRUE(focusable->TabStop) << focusable->Name;
  }
}

TEST(Page, StatusLabelKeepsItsRightEdgeAsTheTopicChanges) {
  TGatewayHarness gateway;
  for (const char* text : {"Connected to AIM as somebody with a rather long name", "Off", ""}) {
    gateway::StatusLabel->SetCaption(text);
    EXPECT_EQ(gateway::StatusLabel->Left() + gateway::StatusLabel->Width(), 347) << text;
  }
}

struct TPageState {
  const char* Caption;
  std::int32_t BoxHeight;
  std::int32_t MemoHeight;
  const std::string* Text;
  std::int32_t MoreTop;
  const char* MoreCaption;
  bool SettingsVisible;
};

void ExpectPageState(const TPageState& state) {
  EXPECT_EQ(gateway::InfoGroupBox->Caption(), state.Caption);
  EXPECT_EQ(gateway::InfoGroupBox->Height(), state.BoxHeight);
  EXPECT_EQ(gateway::InfoMemo->Height(), state.MemoHeight);
  EXPECT_EQ(gateway::InfoMemo->Text(), *state.Text);
  EXPECT_EQ(gateway::MoreLabel->Top(), state.MoreTop);
  EXPECT_EQ(gateway::MoreLabel->Caption(), state.MoreCaption);
  EXPECT_EQ(gateway::SettingsGroupBox->Visible(), state.SettingsVisible);
  EXPECT_EQ(gateway::SystrayCheckBox->Visible(), state.SettingsVisible);
}

TEST(Page, MoreLabelSwitchesBetweenDisclaimerAndInformation) {
  TGatewayHarness gateway;
  const TPageState disclaimer = {"Disclaimer", 280, 242, &gateway::DisclaimerText(), 260, "...more", true};
  const TPageState information = {"Information", 384, 348, &gateway::InformationText(), 366, "...back", false};

  EXPECT_TRUE(gateway::DisclaimerShown);
  ExpectPageState(disclaimer);
  gateway::MoreLabel->Click();
  EXPECT_FALSE(gateway::DisclaimerShown);
  ExpectPageState(information);
  gateway::MoreLabel->Click();
  EXPECT_TRUE(gateway::DisclaimerShown);
  ExpectPageState(disclaimer);
}

TEST(Page, MemoTextsAreParagraphsWithCrLfBreaks) {
  for (const std::string* text : {&gateway::DisclaimerText(), &gateway::InformationText()}) {
    EXPECT_NE(text->find("\r\n\r\n"), std::string::npos);
    // Every line feed belongs to a CR LF pair.
    for (std::size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 1)) {
      ASSERT_GT(at, 0u);
      EXPECT_EQ((*text)[at - 1], '\r');
    }
  }
}

}  // namespace
