// The start-up at library load: every object of the gateway in one pass, in
// the order below. It reads no settings and opens no socket; LoadTimer's first
// tick does that once the host's message loop runs again.

#include <memory>
#include <string>

#include "gateway/page_bitmap.h"
#include "gateway/page_texts.h"
#include "gateway/settings_page.h"
#include "gateway/shell.h"
#include "gateway/shell_objects.h"
#include "gateway/timers.h"
#include "host/plugin_objs.h"
#include "irc/irc_output.h"
#include "platform/window.h"
#include "toc/flap.h"

namespace gateway {

namespace {

constexpr char PluginIdentifier[] = "BF1DD6E6-27D5-4D8B-9AE3-F12A64091195";
constexpr std::int32_t PluginVersionNumber = 1;
constexpr bool PreferencePageFlag = true;
constexpr std::int32_t SettingsFormWidth = 388;
constexpr std::int32_t SettingsFormHeight = 406;
constexpr char PageSecondTextEnd[] = "]";

platform::TTimer* CreateDisabledTimer(void (*onTimer)(), std::uint32_t interval) {
  auto* timer = new platform::TTimer(SettingsForm);
  timer->SetEnabled(false);
  timer->OnTimer = onTimer;
  timer->SetInterval(interval);
  return timer;
}

void BuildShell(platform::HMODULE module) {
  // Stands in for the bitmap that a Windows library carries among its resources.
  RegisterPageBitmap(module);

  // 1-2: the plugin object with its unscrambled identity.
  std::string infoText1 = PluginInfoText1();
  std::string versionText = PluginVersionText();
  std::string infoText2 = PluginInfoText2();
  std::string infoText3 = PluginInfoText3();
  auto* plugin = new host::TMyPlugin(PluginIdentifier, infoText1, versionText, infoText2, infoText3,
                                     PluginVersionNumber);
  host::PluginObject = plugin;

  // 3: the preference item, the plugin object's only after step 13.
  auto preference = std::make_unique<host::TPref>(PreferencePageFlag, plugin);

  // 4-5
  ApplicationHandle = platform::GetDesktopWindow();
  auto form = std::make_unique<platform::TForm>(nullptr);
  SettingsForm = form.get();
  SettingsForm->Name = "SettingsForm";
  SettingsForm->BorderStyle = platform::TBorderStyle::None;
  SettingsForm->SetBounds(0, 0, SettingsFormWidth, SettingsFormHeight);

  // 6-8
  InitDoneTimer = CreateDisabledTimer(InitDoneTimerTick, InitDoneInterval);
  AutoReplyTimer = CreateDisabledTimer(AutoReplyTimerTick, AutoReplyInterval);
  CreatePageControls(module);

  // 9-10: closed until LoadSettings and the gateway's commands open them.
  TocSocket = new platform::TClientSocket(SettingsForm);
  TocSocket->OnRead = toc::TocDataArrived;
  TocSocket->OnConnect = toc::TocConnected;
  TocSocket->OnDisconnect = toc::TocDisconnected;
  TocSocket->OnError = toc::TocSocketError;
  IrcServer = new platform::TServerSocket(SettingsForm);
  IrcServer->OnClientRead = irc::IrcClientRead;
  IrcServer->OnClientDisconnect = irc::IrcClientDisconnected;
  IrcServer->OnAccept = irc::IrcClientAccepted;
  // An error on the client's connection counts as its disconnect, not as an error box.
  IrcServer->OnClientError = irc::IrcClientError;

  // 11: the page starts in its disclaimer state.
  SwitchDisclaimer();

  // 12-13: the page owns SettingsForm, the item owns the page, the plugin object the item.
  std::string pageName = PageNameText();
  std::string pageFirstText = PageFirstText();
  std::string pageSecondText =
      PageSecondTextStart() + PageSecondTextVersion() + PluginVersionText() + PageSecondTextEnd;
  auto* page = new host::TPrefForm(pageName.c_str(), pageFirstText, pageSecondText, PageBitmap->Handle(),
                                   form.release(), plugin);
  preference->Pages.Add(page);
  plugin->Items.Add(preference.release());

  // 14-15
  LoadTimer = new platform::TTimer(SettingsForm);
  LoadTimer->OnTimer = LoadTimerTick;
  LoadTimer->SetInterval(LoadInterval);
  LoadTimer->SetEnabled(true);
  StartingUp = false;

  // 16: the unscrambled texts live on only in the objects' own copies.
  for (std::string* text : {&infoText1, &versionText, &infoText2, &infoText3, &pageName, &pageFirstText,
                            &pageSecondText}) {
    text->assign(text->size(), '\0');
    text->clear();
  }
}

}  // namespace

void StartUp(platform::HMODULE module) {
  // A second start-up over a live shell (tests) first releases the old one.
  if (host::PluginObject != nullptr || SettingsForm != nullptr) Release();
  try {
    BuildShell(module);
  } catch (...) {
    // The objects not yet handed to an owner are gone with BuildShell's frame.
    delete PageBitmap;
    ForgetShellObjects();
    host::ReleasePluginObject();
    throw;
  }
}

}  // namespace gateway
