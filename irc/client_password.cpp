// The client password: with ClientPassword set, a client is the user's only
// once its PASS matches the hash of the setting. Until then it is sent only
// the answers to its own PASS, CAP, NICK, USER, PING and QUIT, and the lines
// for the user wait in the playback buffer. A client refused is told 464 and
// closed, and the next client admitted is told of it in the channel.

#include <algorithm>
#include <string>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "irc/limits.h"
#include "irc/line_fit.h"
#include "platform/clock.h"
#include "platform/password_hash.h"

namespace irc {

namespace {

constexpr char ErrNotRegistered[] = "451";
constexpr char ErrPasswdMismatch[] = "464";
constexpr char NotRegisteredText[] = " :You have not registered";
constexpr char MismatchText[] = " :Password incorrect";
constexpr char ClosingText[] = "ERROR :Closing link: password incorrect";
constexpr char RefusedStart[] = "NOTE: ";
constexpr char RefusedOne[] = " IRC client was refused since you were last connected: it gave no password or a wrong one";
constexpr char RefusedMany[] = " IRC clients were refused since you were last connected: they gave no password or a wrong one";
constexpr char LastText[] = " (the last at ";
constexpr char LastEnd[] = ").";

}  // namespace

bool TIrcSession::SetClientPassword(const std::string& setting) {
  RequirePassword = !setting.empty();
  Password = RequirePassword ? state::ParsePasswordLine(setting) : std::nullopt;
  return !RequirePassword || Password.has_value();
}

bool TIrcSession::PasswordMatches(const std::string& given) const {
  if (!Password) return false;
  std::string key;
  if (!platform::DerivePasswordKey(given, Password->Salt, Password->Iterations, Password->Hash.size(), key)) {
    return false;
  }
  const bool same = state::SameSecret(key, Password->Hash);
  std::fill(key.begin(), key.end(), '\0');
  return same;
}

void TIrcSession::WriteToUnadmitted(const std::string& text) {
  const auto client = Client.lock();
  if (client == nullptr || !client->Connected()) return;
  std::string bytes;
  for (const std::string& piece : FitClientLine(text, ClientUtf8, ClientLineLimit)) bytes += piece + "\r\n";
  client->SendText(bytes);
}

void TIrcSession::HandleUnadmittedLine(const TIrcMessage& message) {
  const std::string& command = message.Command;
  const bool given = !message.Params.empty();
  if (command == "PASS") {
    if (given) GivenPassword = message.Params[0];
  } else if (command == "CAP" && given) {
    HandleCap(message);
  } else if (command == "NICK" && given) {
    HandleNick(message);
  } else if (command == "PING" && given) {
    HandlePing(message);
  } else if (command == "QUIT") {
    ForgetUnadmitted();
  } else if (command != "USER" && command != "PONG") {
    WriteToUnadmitted(":" + std::string(GatewayNick) + " " + ErrNotRegistered + " *" + NotRegisteredText);
  }
}

void TIrcSession::RefuseClient() {
  WriteToUnadmitted(":" + std::string(GatewayNick) + " " + ErrPasswdMismatch + " *" + MismatchText);
  WriteToUnadmitted(ClosingText);
  ++RefusedClients;
  LastRefusal = platform::LocalTimeText();
  ForgetUnadmitted();
}

// Closes a client not yet admitted, if there is one: what it left behind is nobody's.
void TIrcSession::ForgetUnadmitted() {
  if (Admitted) return;
  const auto client = Client.lock();
  Client.reset();
  Admitted = true;
  std::fill(GivenPassword.begin(), GivenPassword.end(), '\0');
  GivenPassword.clear();
  PendingNick.clear();
  ClientWritten = 0;
  ReplayRanges.clear();
  if (client != nullptr) client->Close();
}

void TIrcSession::TellRefusedClients() {
  if (RefusedClients == 0) return;
  const bool one = RefusedClients == 1;
  GatewayNotice(RefusedStart + std::to_string(RefusedClients) + (one ? RefusedOne : RefusedMany) + LastText +
                LastRefusal + LastEnd);
  RefusedClients = 0;
}

}  // namespace irc
