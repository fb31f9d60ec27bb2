// The preferences page: every control where the layout puts it, and the
// switch between the disclaimer and the information text.

#include <gtest/gtest.h>

#include <string>

#include "gateway/memo_texts.h"
#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/gateway_objects.h"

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
      {support::Shell().InfoGroupBox, "InfoGroupBox", "TGroupBox", support::Shell().SettingsForm, 11, 12, 363, 280, "Disclaimer"},
      {support::Shell().InfoMemo, "InfoMemo", "TMemo", support::Shell().InfoGroupBox, 12, 15, 336, 242, nullptr},
      {support::Shell().SettingsGroupBox, "SettingsGroupBox", "TGroupBox", support::Shell().SettingsForm, 11, 296, 363, 100, "Settings"},
      {support::Shell().TocHostLabel, "TocHostLabel", "TLabel", support::Shell().SettingsGroupBox, 15, 44, 200, 30,
       "TOC hostname:"},
      {support::Shell().TocPortLabel, "TocPortLabel", "TLabel", support::Shell().SettingsGroupBox, 15, 74, 200, 20,
       "TOC port:"},
      {support::Shell().LocalPortLabel, "LocalPortLabel", "TLabel", support::Shell().SettingsGroupBox, 199, 44, 71, 30,
       "Local port:"},
      {support::Shell().StatusLabel, "StatusLabel", "TLabel", support::Shell().SettingsGroupBox, 147, 19, 200, 20,
       "Make an IRC connection to 127.0.0.1"},
      {support::Shell().MoreLabel, "MoreLabel", "TLabel", support::Shell().InfoGroupBox, 314, 260, 34, 12, "...more"},
      {support::Shell().SaveButton, "SaveButton", "TButton", support::Shell().SettingsGroupBox, 277, 71, 70, 22, "Save"},
      {support::Shell().ResetButton, "ResetButton", "TButton", support::Shell().SettingsGroupBox, 198, 71, 70, 22,
       "Reset"},
      {support::Shell().LocalPortEdit, "LocalPortEdit", "TEdit", support::Shell().SettingsGroupBox, 258, 42, 90, 20, ""},
      {support::Shell().TocPortEdit, "TocPortEdit", "TEdit", support::Shell().SettingsGroupBox, 95, 71, 94, 20, ""},
      {support::Shell().TocHostEdit, "TocHostEdit", "TEdit", support::Shell().SettingsGroupBox, 95, 42, 94, 20, ""},
      {support::Shell().SystrayCheckBox, "SystrayCheckBox", "TCheckBox", support::Shell().SettingsForm, 289, 0, 85, AnyHeight,
       "Systray Alerts"},
      {support::Shell().ProxyCheckBox, "ProxyCheckBox", "TCheckBox", support::Shell().SettingsGroupBox, 15, 18, 120,
       AnyHeight, "Enable proxy service"},
  };
  for (const TControlRow& row : rows) {
    SCOPED_TRACE(row.Name);
    const platform::TControl* control = row.Control;
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name, row.Name);
    EXPECT_STREQ(control->ClassName(), row.Kind);
    EXPECT_EQ(static_cast<const platform::TControl*>(control->Parent()), row.Parent);
    EXPECT_EQ(control->Owner(), support::Shell().SettingsForm);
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

  EXPECT_EQ(support::Shell().InfoMemo->ScrollBars, platform::TScrollStyle::Vertical);
  EXPECT_EQ(support::Shell().InfoMemo->Alignment, platform::TAlignment::Center);
  EXPECT_TRUE(support::Shell().InfoMemo->WordWrap);
  EXPECT_FALSE(support::Shell().MoreLabel->AutoSize);
  EXPECT_EQ(support::Shell().MoreLabel->Alignment, platform::TAlignment::RightJustify);
  EXPECT_EQ(support::Shell().MoreLabel->FontColor, platform::clBlue);
  EXPECT_EQ(support::Shell().MoreLabel->Cursor, platform::TCursor::HandPoint);
  EXPECT_EQ(support::Shell().SystrayCheckBox->Alignment, platform::TAlignment::RightJustify);
  EXPECT_FALSE(support::Shell().SystrayCheckBox->TabStop);
  for (const platform::TControl* focusable :
       std::initializer_list<const platform::TControl*>{support::Shell().SaveButton, support::Shell().ResetButton,
                                                       support::Shell().LocalPortEdit, support::Shell().TocPortEdit,
                                                       support::Shell().TocHostEdit, support::Shell().ProxyCheckBox}) {
    EXPECT_TRUE(focusable->TabStop) << focusable->Name;
  }
}

TEST(Page, StatusLabelKeepsItsRightEdgeAsTheTopicChanges) {
  TGatewayHarness gateway;
  for (const char* text : {"Connected to AIM as somebody with a rather long name", "Off", ""}) {
    support::Shell().StatusLabel->SetCaption(text);
    EXPECT_EQ(support::Shell().StatusLabel->Left() + support::Shell().StatusLabel->Width(), 347) << text;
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
  EXPECT_EQ(support::Shell().InfoGroupBox->Caption(), state.Caption);
  EXPECT_EQ(support::Shell().InfoGroupBox->Height(), state.BoxHeight);
  EXPECT_EQ(support::Shell().InfoMemo->Height(), state.MemoHeight);
  EXPECT_EQ(support::Shell().InfoMemo->Text(), *state.Text);
  EXPECT_EQ(support::Shell().MoreLabel->Top(), state.MoreTop);
  EXPECT_EQ(support::Shell().MoreLabel->Caption(), state.MoreCaption);
  EXPECT_EQ(support::Shell().SettingsGroupBox->Visible(), state.SettingsVisible);
  EXPECT_EQ(support::Shell().SystrayCheckBox->Visible(), state.SettingsVisible);
}

TEST(Page, MoreLabelSwitchesBetweenDisclaimerAndInformation) {
  TGatewayHarness gateway;
  const TPageState disclaimer = {"Disclaimer", 280, 242, &gateway::DisclaimerText(), 260, "...more", true};
  const TPageState information = {"Information", 384, 348, &gateway::InformationText(), 366, "...back", false};

  EXPECT_TRUE(support::Shell().DisclaimerShown);
  ExpectPageState(disclaimer);
  support::Shell().MoreLabel->Click();
  EXPECT_FALSE(support::Shell().DisclaimerShown);
  ExpectPageState(information);
  support::Shell().MoreLabel->Click();
  EXPECT_TRUE(support::Shell().DisclaimerShown);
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
