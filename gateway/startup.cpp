// The start-up at library load: every object of the gateway in one pass, in
// the order below. It reads no settings and opens no socket; LoadTimer's first
// tick does that once the host's message loop runs again.

#include <memory>
#include <string>

#include "gateway/page_bitmap.h"
#include "gateway/page_texts.h"
#include "gateway/shell.h"
#include "gateway/timers.h"
#include "host/plugin_objs.h"
#include "platform/window.h"

namespace gateway {

namespace {

constexpr char PluginIdentifier[] = "BF1DD6E6-27D5-4D8B-9AE3-F12A64091195";
constexpr std::int32_t PluginVersionNumber = 1;
constexpr bool PreferencePageFlag = true;
constexpr std::int32_t SettingsFormWidth = 388;
constexpr std::int32_t SettingsFormHeight = 406;
constexpr char PageSecondTextEnd[] = "]";

}  // namespace

TGateway* Instance = nullptr;

// The two sides on the sockets, and the bridge that each reports to.
void TGateway::CreateSides() {
  Toc = std::make_unique<toc::TTocConnection>(*TocSocket);
  Irc = std::make_unique<irc::TIrcSession>(*IrcServer);
  Irc->SetVersionTexts(VersionText, IrcServerText);
  Bridge = std::make_unique<bridge::TBridge>(*Toc, *Irc);
  Bridge->OnStatus = [this](const std::string& text) { ShowStatus(text); };
  Toc->SetEvents(*Bridge);
  Irc->SetEvents(*Bridge);
}

void TGateway::Build(platform::HMODULE module) {
  // Stands in for the bitmap that a Windows library carries among its resources.
  RegisterPageBitmap(module);

  // The plugin object with its unscrambled identity.
  std::string infoText1 = PluginInfoText1();
  std::string versionText = PluginVersionText();
  std::string infoText2 = PluginInfoText2();
  std::string infoText3 = PluginInfoText3();
  auto* plugin = new host::TMyPlugin(PluginIdentifier, infoText1, versionText, infoText2, infoText3,
                                     PluginVersionNumber);
  host::PluginObject = plugin;

  // The preference item, which the plugin object takes over only once the page is in it.
  auto preference = std::make_unique<host::TPref>(PreferencePageFlag, plugin);

  // The application's window and the settings form.
  ApplicationHandle = platform::GetDesktopWindow();
  // The gateway holds the form until the page takes it over: a start-up that
  // fails before then frees the form, and all the form owns, with the gateway.
  PendingForm = std::make_unique<platform::TForm>(nullptr);
  SettingsForm = PendingForm.get();
  SettingsForm->Name = "SettingsForm";
  SettingsForm->BorderStyle = platform::TBorderStyle::None;
  SettingsForm->SetBounds(0, 0, SettingsFormWidth, SettingsFormHeight);

  // The page's controls; the two sides make their timers themselves.
  CreatePageControls(module);

  // The two sockets, closed until LoadSettings and the gateway's commands open them.
  TocSocket = new platform::TClientSocket(SettingsForm);
  IrcServer = new platform::TServerSocket(SettingsForm);
  CreateSides();

  // The page starts in its disclaimer state.
  SwitchDisclaimer();

  // The page owns SettingsForm, the item owns the page, the plugin object the item.
  std::string pageName = PageNameText();
  std::string pageFirstText = PageFirstText();
  std::string pageSecondText =
      PageSecondTextStart() + PageSecondTextVersion() + PluginVersionText() + PageSecondTextEnd;
  auto* page = new host::TPrefForm(pageName.c_str(), pageFirstText, pageSecondText, PageBitmap->Handle(),
                                   PendingForm.release(), plugin);
  preference->Pages.Add(page);
  plugin->Items.Add(preference.release());

  // LoadTimer, whose first tick reads the settings once the host's loop runs again.
  LoadTimer = new platform::TTimer(SettingsForm);
  LoadTimer->OnTimer = [this] { LoadTimerTick(); };
  LoadTimer->SetInterval(LoadInterval);
  LoadTimer->SetEnabled(true);
  StartingUp = false;

  // The unscrambled texts live on only in the objects' own copies.
  for (std::string* text : {&infoText1, &versionText, &infoText2, &infoText3, &pageName, &pageFirstText,
                            &pageSecondText}) {
    text->assign(text->size(), '\0');
    text->clear();
  }
}

void StartUp(platform::HMODULE module) {
  // A second start-up over a live shell (tests) first releases the old one.
  if (Instance != nullptr || host::PluginObject != nullptr) Release();
  auto gateway = std::make_unique<TGateway>();
  Instance = gateway.get();
  try {
    gateway->Build(module);
  } catch (...) {
    // Freeing the gateway frees what it built so far.
    Instance = nullptr;
    gateway.reset();
    throw;
  }
  gateway.release();
}

}  // namespace gateway
