/*
 * Turns the callbacks of a connection into lines of text in one shared list, so a test can compare
 * content and order in a single step. Chat events, unknown messages and the end of the sign-on
 * each append one line; the other callbacks do nothing, so an error or a close leaves no trace in
 * the list.
 */
#pragma once
// A TOC connection's events as a log, for tests that run the connection without the gateway.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toc/toc_events.h"

namespace toctest {

using TLog = std::vector<std::string>;

// Puts a bar before each name, so names containing blanks stay apart: {"amy", "bob smith"} gives
// "|amy|bob smith", and an empty list gives an empty text.
inline std::string Joined(const std::vector<std::string>& users) {
  std::string text;
  for (const std::string& user : users) text += "|" + user;
  return text;
}

// Records the chat events and the sign-on's completion; the rest is no concern here.
class TRecordingEvents : public toc::TTocEvents {
 public:
  void OnConnected(const std::string&) override {}
  void OnSignOn() override {}
  void OnReaddingBuddies(const std::string&) override {}
  void OnSignOnCompleted() override { Log.push_back("sign-on completed"); }
  void OnStreamBroken() override {}
  void OnPaused() override {}
  void OnServerBuddy(const std::string&) override {}
  void OnAddingServerBuddies(const std::string&) override {}
  void OnBuddyUpdate(const toc::TBuddyUpdate&) override {}
  void OnImIn(const std::string&, const std::string&, bool) override {}
  void OnChatJoined(const std::string& id, const std::string& room) override { Log.push_back("join " + id + " " + room); }
  // For id 12 with bob and carol inside, the line is "members 12 in|bob|carol"; with inside false
  // it has "out" instead.
  void OnChatMembers(const std::string& id, bool inside, const std::vector<std::string>& users) override {
    Log.push_back("members " + id + (inside ? " in" : " out") + Joined(users));
  }
  // A whisper adds its word between sender and text: "in 12 bob whisper hi" against "in 12 bob
  // hi".
  void OnChatIn(const std::string& id, const std::string& sender, bool whisper, const std::string& text) override {
    Log.push_back("in " + id + " " + sender + (whisper ? " whisper " : " ") + text);
  }
  void OnChatInvite(const std::string& room, const std::string& id, const std::string& sender,
                    const std::string& message) override {
    // Bars part the fields here, since a room name or message may itself contain blanks.
    Log.push_back("invite " + room + "|" + id + "|" + sender + "|" + message);
  }
  void OnChatLeft(const std::string& id) override { Log.push_back("left " + id); }
  void OnChatUnavailable(const std::string& room) override { Log.push_back("unavailable " + room); }
  void OnError(const std::string&, const std::string&) override {}
  void OnBuddyNotAvailable(const std::string&) override {}
  // Only the data is logged; the three numbers are dropped, so a test cannot tell messages apart
  // by them.
  void OnUnknownMessage(std::uint16_t, std::uint8_t, std::uint16_t, const std::string& data) override {
    Log.push_back("unknown " + data);
  }
  void OnCommandTooLong(std::size_t) override {}
  void OnSignonNameTooLong(std::size_t) override {}
  void OnWarned(const std::string&, const std::string&) override {}
  void OnPrivacyApplied(const std::string&, const std::vector<std::string>&) override {}
  void OnImDropped(const std::string&, const std::string&) override {}
  void OnImsNotSent(const std::vector<std::string>&, bool) override {}
  void OnAwayMessageCut(std::size_t) override {}
  void OnReaddingPrivacy(const std::string&, const std::vector<std::string>&) override {}
  void OnNotKeptForPause(const std::vector<std::string>&) override {}
  void OnSignedOff() override {}
  void OnConnectionClosed(const std::string&) override {}
  void OnSocketError(int) override {}
  void OnConnectFailed() override {}
  void OnSignOnTimedOut(toc::TSignOnStep) override {}
  void OnReconnectScheduled(std::uint32_t, std::uint32_t) override {}
  void OnReconnecting(std::uint32_t) override {}
  void OnReconnectStopped(toc::TReconnectStop) override {}
  void OnProfile(const std::string&, const std::string&) override {}
  void OnProfileFailed(const std::string&, const std::string&) override {}
  void OnProfileCut(std::size_t) override {}

  // Grows in the order of the calls and is not emptied by this class; a test interested only in
  // later events has to clear it itself.
  TLog Log;
};

}  // namespace toctest
