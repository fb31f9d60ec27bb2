#pragma once
// The settings file and the preferences page's controls.

#include <string>

#include "platform/controls.h"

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

std::string SettingsFilePath();  // the data directory followed directly by the name
void LoadSettings();
void SaveSettings();

}  // namespace gateway
