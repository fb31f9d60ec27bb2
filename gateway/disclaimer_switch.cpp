// MoreLabel's click: the page between its disclaimer and its information text.

#include <cstdint>

#include "gateway/memo_texts.h"
#include "gateway/shell.h"

namespace gateway {

namespace {

constexpr char DisclaimerCaption[] = "Disclaimer";
constexpr char InformationCaption[] = "Information";
constexpr char MoreCaption[] = "...more";
constexpr char BackCaption[] = "...back";

constexpr std::int32_t DisclaimerBoxHeight = 280, InformationBoxHeight = 384;
constexpr std::int32_t DisclaimerMemoHeight = 242, InformationMemoHeight = 348;
constexpr std::int32_t DisclaimerMoreTop = 260, InformationMoreTop = 366;

}  // namespace

void TGateway::SwitchDisclaimer() {
  DisclaimerShown = !DisclaimerShown;
  if (DisclaimerShown) {
    SystrayCheckBox->Show();
    InfoGroupBox->SetHeight(DisclaimerBoxHeight);
    InfoGroupBox->SetCaption(DisclaimerCaption);
    InfoMemo->SetHeight(DisclaimerMemoHeight);
    InfoMemo->SetText(DisclaimerText());
    MoreLabel->SetTop(DisclaimerMoreTop);
    MoreLabel->SetCaption(MoreCaption);
    SettingsGroupBox->Show();
  } else {
    SystrayCheckBox->Hide();
    SettingsGroupBox->Hide();
    InfoGroupBox->SetCaption(InformationCaption);
    InfoGroupBox->SetHeight(InformationBoxHeight);
    InfoMemo->SetHeight(InformationMemoHeight);
    InfoMemo->SetText(InformationText());
    MoreLabel->SetTop(InformationMoreTop);
    MoreLabel->SetCaption(BackCaption);
  }
}

}  // namespace gateway
