// CAP: the capabilities this server offers (away-notify, message-tags,
// server-time), negotiated as servers do: a negotiation begun before
// registration holds it until CAP END.

#include <algorithm>
#include <string>
#include <string_view>

#include "irc/irc_output.h"
#include "irc/irc_session.h"
#include "state/strings.h"

namespace irc {

namespace {

constexpr char ErrInvalidCapCommand[] = "410";

struct TCapabilityName {
  std::string_view Name;
  TIrcSession::TCapability Capability;
};

// In the order the LS reply names them.
constexpr TCapabilityName CapabilityNames[] = {
    {"away-notify", TIrcSession::CapAwayNotify},
    {"message-tags", TIrcSession::CapMessageTags},
    {"server-time", TIrcSession::CapServerTime},
};

std::string Offered(unsigned capabilities) {
  std::string names;
  for (const TCapabilityName& name : CapabilityNames) {
    if ((capabilities & name.Capability) == 0) continue;
    if (!names.empty()) names += ' ';
    names += name.Name;
  }
  return names;
}

constexpr unsigned AllCapabilities =
    TIrcSession::CapAwayNotify | TIrcSession::CapMessageTags | TIrcSession::CapServerTime;

// The capabilities a REQ adds and takes away; false when it names one this
// server does not offer, or none at all (the request is then refused whole).
bool ReadRequest(const std::string& request, unsigned& added, unsigned& removed) {
  added = 0;
  removed = 0;
  bool any = false;
  std::size_t at = 0;
  while (at < request.size()) {
    const std::size_t end = std::min(request.find(' ', at), request.size());
    std::string_view word = std::string_view(request).substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    const bool remove = word.front() == '-';
    if (remove) word.remove_prefix(1);
    const TCapabilityName* known = nullptr;
    for (const TCapabilityName& name : CapabilityNames) {
      if (name.Name == word) known = &name;
    }
    if (known == nullptr) return false;
    (remove ? removed : added) |= known->Capability;
    any = true;
  }
  return any;
}

}  // namespace

std::string TIrcSession::CapReply(const std::string& subcommand, const std::string& text) const {
  // Until registration the client has no nick of its own here.
  const std::string nick = Registered() ? ClientNick : std::string("*");
  return ":" + std::string(GatewayNick) + " CAP " + nick + " " + subcommand + " :" + text;
}

void TIrcSession::HandleCap(const TIrcMessage& message) {
  const std::string subcommand = state::UpperCase(message.Params[0]);
  const std::string argument = message.Params.size() > 1 ? message.Params[1] : std::string();

  if ((subcommand == "LS" || subcommand == "REQ") && !Registered()) Negotiating = true;
  if (subcommand == "LS") {
    SendOwnReply(CapReply("LS", Offered(AllCapabilities)));
  } else if (subcommand == "LIST") {
    SendOwnReply(CapReply("LIST", Offered(Capabilities)));
  } else if (subcommand == "REQ") {
    unsigned added = 0;
    unsigned removed = 0;
    if (!ReadRequest(argument, added, removed)) {
      SendOwnReply(CapReply("NAK", argument));
      return;
    }
    Capabilities = (Capabilities | added) & ~removed;
    SendOwnReply(CapReply("ACK", argument));
  } else if (subcommand == "END") {
    Negotiating = false;
    CompleteRegistration();
  } else {
    const std::string nick = Registered() ? ClientNick : std::string("*");
    SendOwnReply(":" + std::string(GatewayNick) + " " + ErrInvalidCapCommand + " " + nick + " " + subcommand +
                 " :Invalid CAP command");
  }
}

}  // namespace irc
