#pragma once
// The whole gateway in process, a scripted TOC server it connects to, and a
// recording IRC client on 127.0.0.1.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/gateway_harness.h"
#include "tests/support/irc_test_client.h"
#include "tests/support/scripted_toc_server.h"

namespace irctest {

inline constexpr char Nick[] = "alice";
inline constexpr char Host[] = "aim.toc.gateway";

// ":bob-AIM!bob@aim.toc.gateway" and the lines that follow it.
std::string BuddyPrefix(const std::string& name);
std::string BuddyJoin(const std::string& name);
std::string BuddyPart(const std::string& name);
std::string BuddyPrivmsg(const std::string& name, const std::string& text);
std::string BuddyAction(const std::string& name, const std::string& action);
std::string Notice(const std::string& text);
std::string Topic(const std::string& text);
// Whether tag is "@time=" and a time in ISO 8601 UTC with milliseconds.
bool IsTimeTag(const std::string& tag);
// A stored entry without its leading time tag, as a client without server-time gets it.
std::string WithoutTimeTag(const std::string& entry);
// The line without its time tag and with the time of every well-formed
// " [Recvd:HH:MM:SS]" stamp written as "T", so that stored entries compare exactly.
std::string WithoutStampTimes(const std::string& line);

class GatewayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Set before SetUp runs (in a derived fixture's constructor) to change the settings.
  support::TGatewayOptions Options;

  // Connects the client; with a nick, registers it too, and forgets the lines.
  void ConnectClient(const std::string& nick = Nick);
  // A client registers with nick and leaves, as the one before the next does:
  // the session keeps the nick, and Client is a fresh, unconnected one.
  void ClientLeft(const std::string& nick = Nick);
  // The client sends QUIT and is gone, to the session too.
  void ClientQuit();
  // CONNECT typed into the channel; the TOC server answers the sign-on with
  // SIGN_ON, and the gateway counts as signed on.
  void SignOn(const std::string& user = "Alice", const std::string& password = "secret");
  // A buddy the TOC server reports online with the given user class.
  void BuddyOnline(const std::string& name, const std::string& userClass = " O");
  // Sends lines to the gateway and waits until all of them are handled.
  void Say(const std::vector<std::string>& lines);

  std::unique_ptr<support::TScriptedTocServer> Toc;
  std::unique_ptr<support::TGatewayHarness> Gateway;
  std::unique_ptr<support::TIrcTestClient> Client;
};

}  // namespace irctest
