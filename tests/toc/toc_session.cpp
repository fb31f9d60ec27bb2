#include "tests/toc/toc_session.h"

#include <stdexcept>
#include <utility>

#include "irc/irc_output.h"

namespace toctest {

namespace {

constexpr char SyncMessage[] = "TEST_SYNC:";

std::string BuddyPrefix(const std::string& name) {
  return ":" + name + irc::BuddySuffix + "!" + name + "@" + irc::PseudoHost;
}

}  // namespace

std::string Notice(const std::string& text) {
  return std::string(":PelmoTOC!PelmoTOC@localhost PRIVMSG #CONTACT_LIST :") + text;
}

std::string Topic(const std::string& text) { return ":PelmoTOC TOPIC #CONTACT_LIST :" + text; }

std::string BuddyJoin(const std::string& name) { return BuddyPrefix(name) + " JOIN #CONTACT_LIST"; }

std::string BuddyPart(const std::string& name) { return BuddyPrefix(name) + " PART #CONTACT_LIST"; }

std::string BuddyAction(const std::string& name, const std::string& action) {
  return BuddyPrefix(name) + " PRIVMSG #CONTACT_LIST :\001ACTION " + action + "\001";
}

std::string BuddyMessage(const std::string& name, const std::string& text) {
  return BuddyPrefix(name) + " PRIVMSG " + UserNick + " :" + text;
}

TTocSession::TTocSession(bool sendSignonFrame, std::int32_t tocPort)
    : TTocSession(sendSignonFrame, tocPort, support::TGatewayOptions{}) {}

TTocSession::TTocSession(support::TGatewayOptions options) : TTocSession(true, 0, std::move(options)) {}

TTocSession::TTocSession(bool sendSignonFrame, std::int32_t tocPort, support::TGatewayOptions options)
    : FSendSignonFrame(sendSignonFrame) {
  if (tocPort == 0) {
    FServer = std::make_unique<support::TScriptedTocServer>(sendSignonFrame);
    FTocPort = FServer->Port();
  } else {
    FTocPort = tocPort;
  }
  options.TocHost = "127.0.0.1";
  options.TocPort = std::to_string(FTocPort);
  FGateway = std::make_unique<support::TGatewayHarness>(options);
  FClient = std::make_unique<support::TIrcTestClient>();
  if (!FClient->Connect(FGateway->IrcPort()) || !FClient->Register(UserNick)) {
    throw std::runtime_error("the IRC client could not join the gateway");
  }
  FClient->ClearLines();
}

TTocSession::~TTocSession() {
  FClient.reset();
  FGateway.reset();
  FServer.reset();
}

void TTocSession::StartServer(bool sendSignonFrame) {
  FSendSignonFrame = sendSignonFrame;
  FServer = std::make_unique<support::TScriptedTocServer>(sendSignonFrame, FTocPort);
}

void TTocSession::Type(const std::string& text) { FClient->SendLine("PRIVMSG #CONTACT_LIST :" + text); }

bool TTocSession::Connect(const std::string& user, const std::string& password) {
  Type("CONNECT " + user + " " + password);
  if (!FServer) return FClient->Sync();
  if (!FServer->WaitForConnection()) return false;
  return !FSendSignonFrame || FServer->WaitForCommand("toc_signon");
}

bool TTocSession::SignOn(const std::string& config) {
  if (!Connect()) return false;
  FServer->SendSignOn();
  FServer->SendConfig(config);
  return FServer->WaitForCommand("toc_add_buddy") && Sync();
}

bool TTocSession::Sync() {
  const std::string token = SyncMessage + std::to_string(++FSyncCount);
  FServer->SendMessage(token);
  return FClient->WaitForLineContaining("Data:\"" + token + "\"");
}

}  // namespace toctest
