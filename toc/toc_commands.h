#pragma once
// The TOC side's command interface: every command for the server goes through
// one of these, each spelling its own "toc_*" text, so nothing outside toc/
// builds one. Rules for commands (limits, pacing, name forms) belong behind it.

#include <cstdint>
#include <string>

namespace toc {

class TTocCommands {
 public:
  virtual ~TTocCommands() = default;

  // Keeps the name (normalized) and the roasted password for the sign-on
  // that follows the connect, and opens the connection; an open one stays.
  virtual void Connect(const std::string& user, const std::string& password) = 0;
  // names: blank-separated, sent as they stand.
  virtual void AddBuddies(const std::string& names) = 0;
  virtual void RemoveBuddies(const std::string& names) = 0;
  virtual void Permit(const std::string& names) = 0;
  virtual void Deny(const std::string& names) = 0;
  // text is quoted here.
  virtual void SendIm(const std::string& name, const std::string& text) = 0;
  // Empty text: back. Otherwise the away message, kept for automatic replies.
  virtual void SetAway(const std::string& text) = 0;
  virtual void InitDone() = 0;
  virtual void SignOff() = 0;

  // Chat rooms. room is quoted here; id is the room's number as the server
  // gave it. SendChat cuts a text that does not fit one command into several.
  virtual void JoinChat(const std::string& room) = 0;
  virtual void SendChat(const std::string& id, const std::string& text) = 0;
  virtual void InviteToChat(const std::string& id, const std::string& name) = 0;
  virtual void AcceptChat(const std::string& id) = 0;
  virtual void LeaveChat(const std::string& id) = 0;

  virtual bool IsSignedOn() const = 0;
  // The screen name the server gave, or the sign-on name while it gave none.
  virtual std::string ConnectedName() const = 0;
  virtual std::string Host() const = 0;
  virtual std::int32_t Port() const = 0;
};

}  // namespace toc
