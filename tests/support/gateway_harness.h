#pragma once
// The whole gateway in the test's own process, as the host messenger runs it.
//
// The harness makes a unique data directory with a PELMOTOC.INI that puts the
// IRC listener on a free local port (and the TOC server where the test says),
// runs the library's start-up, sends "load" and "start" through plugin_main,
// and runs the loop until LoadTimer's first tick has loaded the settings and,
// with the proxy service on, opened the listener. Its destructor runs the
// library's release and removes the directory. One harness at a time.
//
//   support::TGatewayOptions options;
//   options.TocHost = "127.0.0.1";
//   options.TocPort = std::to_string(tocServer.Port());
//   support::TGatewayHarness gateway(options);   // listening on gateway.IrcPort()
//   ... connect an IRC client to 127.0.0.1:gateway.IrcPort() ...
//
// The test clock is on by default (options.TestClock): timers and waits then
// run on virtual time, which jumps forward whenever the loop would sleep.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/plug_in.h"
#include "platform/error_box.h"
#include "platform/window.h"
#include "tests/support/temp_directory.h"

namespace support {

// Written into the settings file as given; a key left empty (nullopt) is not
// written at all and reads as its default. With LocalPort unset the harness
// writes a free port of its own choosing.
struct TGatewayOptions {
  bool TestClock = true;
  std::uint32_t StartTick = 1000;

  bool WriteSettings = true;  // false: no settings file at all
  std::optional<std::string> TocHost;        // Edit1
  std::optional<std::string> TocPort;        // Edit2
  std::optional<std::string> LocalPort;      // Edit3
  std::optional<std::string> ProxyEnabled;   // Checkbox1
  std::optional<std::string> SystrayAlerts;  // Checkbox2
  std::optional<std::string> Charset;        // Charset
  std::optional<std::string> Profile;        // Profile
  std::optional<std::string> IdleMinutes;    // IdleMinutes
  std::optional<std::string> ClientPassword; // ClientPassword
  // When set, the whole file instead of the keys above; "{PORT}" in it
  // becomes the free port that IrcPort() reports.
  std::optional<std::string> RawSettings;

  bool SendStart = true;     // "start" after "load"
  bool RunFirstTick = true;  // run the loop until LoadTimer has ticked
};

// One request that the plugin made through HostCallback.
struct THostRequest {
  std::string Identifier;
  std::string Request;
  std::string Record;       // a copy of the record's bytes, as long as its size field says
  std::string Text;         // prefsInitialize: the main page's name; systraySetAlert: the alert text
  std::intptr_t Value = 0;  // listSuppressRedraw: the value in the pointer's place
};

class TGatewayHarness {
 public:
  explicit TGatewayHarness(TGatewayOptions options = {});
  ~TGatewayHarness();
  TGatewayHarness(const TGatewayHarness&) = delete;
  TGatewayHarness& operator=(const TGatewayHarness&) = delete;

  // The free port written as Edit3 (0 when the test chose Edit3 itself).
  std::int32_t IrcPort() const { return FIrcPort; }
  // Ends in "/", as the host hands it over.
  const std::string& DataDirectory() const { return FDataDirectory; }
  std::string SettingsPath() const;
  bool SettingsFileExists() const;
  std::string ReadSettingsFile() const;
  void WriteSettingsFile(const std::string& contents) const;

  platform::HMODULE Module() const;
  const host::LoadRecord& LoadRecord() const { return FLoadRecord; }
  const std::vector<THostRequest>& Requests() const { return FRequests; }
  std::vector<THostRequest> RequestsNamed(const std::string& request) const;
  void ClearRequests() { FRequests.clear(); }
  // Every text that reached the UI toolkit's error box, in order.
  const std::vector<std::string>& ErrorBoxes() const { return FErrorBoxes; }

  // plugin_main(event, data), as the host calls it.
  std::int32_t SendEvent(const char* event, void* data = nullptr);
  // Runs the loop until LoadTimer's first tick has run (when RunFirstTick was false).
  void RunFirstTick();
  // Dispatches and waits until done() or timeoutMs pass on the tick count.
  bool RunUntil(const std::function<bool()>& done, std::uint32_t timeoutMs = 5000);

 private:
  static std::int32_t PELMO_CDECL HostCallback(const char* identifier, const char* request, void* data);
  void StartWithFreePort();
  void Start();
  void Cleanup();
  void WriteOptionsFile();
  bool ListenerExpected() const;

  TGatewayOptions FOptions;
  std::unique_ptr<TTempDirectory> FDataDirectoryOwner;
  std::string FDataDirectory;  // with its final slash, as the load record names it
  std::int32_t FIrcPort = 0;
  host::LoadRecord FLoadRecord{};
  std::vector<THostRequest> FRequests;
  std::vector<std::string> FErrorBoxes;
  platform::TErrorSink FOldSink;
};

}  // namespace support
