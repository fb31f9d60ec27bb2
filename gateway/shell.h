#pragma once
// The gateway shell: TGateway, the one object that start-up builds and the
// release frees, holding the page's controls, the sockets and timers, the TOC
// connection, the IRC session and the bridge between them; and the start-up,
// the release and the version texts.

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/bridge.h"
#include "irc/irc_session.h"
#include "platform/controls.h"
#include "platform/socket.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "state/charset.h"
#include "toc/toc_connection.h"

namespace gateway {

class TGateway {
 public:
  TGateway() = default;
  // The release: handlers detached, the two sides and the bridge freed, then
  // the plugin object (which frees the page, SettingsForm and all it owns),
  // then PageBitmap. No handler of ours runs meanwhile.
  ~TGateway();
  TGateway(const TGateway&) = delete;
  TGateway& operator=(const TGateway&) = delete;

  // Every object of the gateway in one pass, for the module whose resources it uses.
  void Build(platform::HMODULE module);

  // The settings file and the page.
  std::string SettingsFilePath() const;  // the data directory followed directly by the name
  void LoadSettings();
  void SaveSettings();
  // MoreLabel's click: between the disclaimer and the information text.
  void SwitchDisclaimer();
  // ProxyCheckBox's click: closes what is open and opens the listener when the box is checked.
  void ProxySwitch();

  // LoadTimer's tick: disables the timer, so that it fires once, then the
  // first LoadSettings. The TOC side's timers are its own.
  void LoadTimerTick();

  platform::TForm* SettingsForm = nullptr;
  platform::TTimer* LoadTimer = nullptr;       // 1 ms after start-up: LoadSettings
  platform::TClientSocket* TocSocket = nullptr;
  platform::TServerSocket* IrcServer = nullptr;
  bool StartingUp = true;
  platform::TBitmap* PageBitmap = nullptr;     // the page's picture, resource "BITMAP1"
  platform::HWND ApplicationHandle = 0;        // the UI toolkit's application window

  platform::TGroupBox* InfoGroupBox = nullptr;
  platform::TMemo* InfoMemo = nullptr;
  platform::TGroupBox* SettingsGroupBox = nullptr;
  platform::TLabel* StatusLabel = nullptr;
  platform::TLabel* MoreLabel = nullptr;
  platform::TEdit* LocalPortEdit = nullptr;
  platform::TEdit* TocPortEdit = nullptr;
  platform::TEdit* TocHostEdit = nullptr;
  platform::TCheckBox* SystrayCheckBox = nullptr;
  platform::TCheckBox* ProxyCheckBox = nullptr;
  bool DisclaimerShown = false;
  // The IRC client's charset ("Charset" in the settings file; the page has no
  // control for it), handed to the bridge with every load.
  state::TCharset Charset = state::TCharset::None;
  // The page's unnamed labels and buttons, named for tests and hosts that find them.
  platform::TLabel* TocHostLabel = nullptr;
  platform::TLabel* TocPortLabel = nullptr;
  platform::TLabel* LocalPortLabel = nullptr;
  platform::TButton* SaveButton = nullptr;
  platform::TButton* ResetButton = nullptr;

  std::unique_ptr<toc::TTocConnection> Toc;
  std::unique_ptr<irc::TIrcSession> Irc;
  std::unique_ptr<bridge::TBridge> Bridge;

 private:
  // Creates the page's controls on SettingsForm in their order, and PageBitmap
  // from the module's resource between the first two.
  void CreatePageControls(platform::HMODULE module);
  void CreateSides();
  void ShowStatus(const std::string& text);

  // SettingsForm until the page takes it over.
  std::unique_ptr<platform::TForm> PendingForm;
};

// The gateway of the loaded module while it is started; the one instance that
// the host interface's entry points reach it through.
extern TGateway* Instance;

// Start-up at library load; release at unload (freeing Instance).
void StartUp(platform::HMODULE module);
void Release();

// The one version text (load record, page, IRC 004) and the 004's second text.
std::string VersionText();
std::string IrcServerText();

}  // namespace gateway
