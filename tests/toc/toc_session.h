#pragma once
// A whole gateway in the test's process with an IRC client in its channel and
// the scripted TOC server behind it, all on real loopback sockets and the test
// clock; and the IRC lines the gateway's TOC side produces.

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/gateway_harness.h"
#include "tests/support/irc_test_client.h"
#include "tests/support/scripted_toc_server.h"

namespace toctest {

inline constexpr char UserNick[] = "alice";

std::string Notice(const std::string& text);
std::string Topic(const std::string& text);
std::string BuddyJoin(const std::string& name);
std::string BuddyPart(const std::string& name);
std::string BuddyAction(const std::string& name, const std::string& action);  // "is away." / "is back."
std::string BuddyMessage(const std::string& name, const std::string& text);

class TTocSession {
 public:
  // The gateway starts with the server's port as its TOC port; the IRC client
  // registers and joins the channel.
  explicit TTocSession(bool sendSignonFrame = true, std::int32_t tocPort = 0);
  // With these settings (the TOC host and port are the session's own).
  explicit TTocSession(support::TGatewayOptions options);
  ~TTocSession();

  support::TScriptedTocServer& Server() { return *FServer; }
  support::TIrcTestClient& Client() { return *FClient; }
  support::TGatewayHarness& Gateway() { return *FGateway; }
  std::int32_t TocPort() const { return FTocPort; }

  // Starts the scripted server on TocPort() (for a session made without one),
  // and stops it: its port then refuses every connect.
  void StartServer(bool sendSignonFrame = true);
  void StopServer() { FServer.reset(); }
  // Types a line into the channel, as the user does.
  void Type(const std::string& text);
  // CONNECT, up to the server's receipt of "toc_signon" (or of the opening
  // text when the server does not send its sign-on frame by itself).
  bool Connect(const std::string& user = "JoeUser", const std::string& password = "secret");
  // Connect, then SIGN_ON with the configuration, as a server signs a user on.
  bool SignOn(const std::string& config = "m 1\ng Buddies\nb bob\nb carol\n");
  // Runs the loop until every message the server sent so far has been handled:
  // a message the gateway does not know comes back as its report.
  bool Sync();

 private:
  TTocSession(bool sendSignonFrame, std::int32_t tocPort, support::TGatewayOptions options);

  bool FSendSignonFrame;
  std::unique_ptr<support::TScriptedTocServer> FServer;
  std::int32_t FTocPort = 0;
  std::unique_ptr<support::TGatewayHarness> FGateway;
  std::unique_ptr<support::TIrcTestClient> FClient;
  std::uint32_t FSyncCount = 0;
};

}  // namespace toctest
