#pragma once
// The TOC side's command interface: every command for the server goes through
// one of these, each spelling its own "toc_*" text, so nothing outside toc/
// builds one. Rules for commands (the length limit, the rate limit, name forms)
// belong behind it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toc/stored_config.h"

namespace toc {

// What SaveConfig stored, or why it stored nothing.
struct TSaveResult {
  bool Stored = false;
  bool Ready = true;  // signed on, and the stored list has arrived: else nothing is sent
  std::size_t CommandSize = 0;  // the bytes of the command, its NUL included
  TStoredConfig Config;         // as stored (or as it would have been)
};

class TTocCommands {
 public:
  virtual ~TTocCommands() = default;

  // Keeps the name (normalized) and the roasted password for the sign-on
  // that follows the connect, and opens the connection; an open one stays.
  virtual void Connect(const std::string& user, const std::string& password) = 0;
  // Each name goes out in its normal form, without the bytes a command cannot
  // carry; a long list goes as several commands. Returns the names as sent.
  virtual std::vector<std::string> AddBuddies(const std::vector<std::string>& names) = 0;
  virtual std::vector<std::string> RemoveBuddies(const std::vector<std::string>& names) = 0;
  // No names: the mode alone (permit: nobody but the permitted; deny: nobody denied).
  virtual std::vector<std::string> Permit(const std::vector<std::string>& names) = 0;
  virtual std::vector<std::string> Deny(const std::vector<std::string>& names) = 0;
  // text is quoted here. The message waits in the queue that keeps the
  // server's rate limit; lines that arrive while an earlier one to the same
  // buddy still waits join it, and a long text goes as several messages.
  virtual void SendIm(const std::string& name, const std::string& text) = 0;
  // Empty text: back. Otherwise the away message, kept for automatic replies
  // and given again after every sign-on.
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

  // The user's own profile (HTML), given with toc_set_info at every sign-on
  // (and at once while signed on); empty: none.
  virtual void SetProfile(const std::string& html) = 0;
  // Asks for a user's profile: toc_get_info, then the page the server's
  // GOTO_URL names, fetched from the server's host and port; the answer
  // comes as OnProfile or OnProfileFailed. False when it cannot be asked
  // now (not signed on, too many waiting).
  virtual bool GetInfo(const std::string& name) = 0;
  // toc_get_status: the server answers with UPDATE_BUDDY, or ERROR 901.
  virtual void GetStatus(const std::string& name) = 0;
  // toc_evil, named or anonymous.
  virtual void Warn(const std::string& name, bool anonymous) = 0;
  // Whether the user is at the gateway; after IdleMinutes away from it the
  // server is told the user is idle, and told again when the user is back.
  virtual void SetUserPresent(bool present) = 0;
  virtual void SetIdleMinutes(std::uint32_t minutes) = 0;  // 0: never idle
  // Stores the buddy list as it stands, with the groups of the stored one,
  // and the permit and deny lists, in one toc_set_config, or nothing.
  virtual TSaveResult SaveConfig() = 0;

  virtual bool IsSignedOn() const = 0;
  // The screen name the server gave, or the sign-on name while it gave none.
  virtual std::string ConnectedName() const = 0;
  virtual std::string Host() const = 0;
  virtual std::int32_t Port() const = 0;
};

}  // namespace toc
