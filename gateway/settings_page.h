#pragma once
// The settings file and the preferences page's controls.

#include <string>

#include "platform/controls.h"
#include "platform/window.h"

namespace gateway {

inline constexpr char SettingsFileName[] = "PELMOTOC.INI";
inline constexpr char DefaultTocHost[] = "toc.oscar.aol.com";

extern platform::TGroupBox* InfoGroupBox;
extern platform::TMemo* InfoMemo;
extern platform::TGroupBox* SettingsGroupBox;
extern platform::TLabel* StatusLabel;
extern platform::TLabel* MoreLabel;
extern platform::TEdit* LocalPortEdit;
extern platform::TEdit* TocPortEdit;
extern platform::TEdit* TocHostEdit;
extern platform::TCheckBox* SystrayCheckBox;
extern platform::TCheckBox* ProxyCheckBox;
extern bool DisclaimerShown;

// The page's unnamed labels and buttons, named for tests and hosts that find them.
extern platform::TLabel* TocHostLabel;
extern platform::TLabel* TocPortLabel;
extern platform::TLabel* LocalPortLabel;
extern platform::TButton* SaveButton;
extern platform::TButton* ResetButton;

std::string SettingsFilePath();  // the data directory followed directly by the name
void LoadSettings();
void SaveSettings();

// Creates the page's controls on SettingsForm in their order, and PageBitmap
// from the module's resource between the first two.
void CreatePageControls(platform::HMODULE module);
// MoreLabel's click: between the disclaimer and the information text.
void SwitchDisclaimer();
// Forgets the controls (SettingsForm frees them).
void ForgetPageControls();

}  // namespace gateway
