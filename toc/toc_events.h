#pragma once
// What the TOC side reports: the interface through which the connection tells
// its owner what the server said and what became of the connection. The TOC
// side knows nothing of who listens.

#include <string>

namespace toc {

// One UPDATE_BUDDY, its fields as the server sent them.
struct TBuddyUpdate {
  std::string Name;
  std::string Online;  // the flag's first character: "T", "F", or anything else
  std::string Warning;
  std::string SignonTime;
  std::string IdleTime;
  std::string UserClass;
};

class TTocEvents {
 public:
  virtual ~TTocEvents() = default;

  // A text for the user about the connection or the server.
  virtual void OnNotice(const std::string& text) = 0;
  // One name of the buddy list in the server's CONFIG, before it is added.
  virtual void OnServerBuddy(const std::string& name) = 0;
  virtual void OnBuddyUpdate(const TBuddyUpdate& update) = 0;
  // An instant message, its text already plain and ending in a line break.
  virtual void OnImIn(const std::string& sender, const std::string& text) = 0;
  // ERROR 901: the buddy a message was for is not available.
  virtual void OnBuddyNotAvailable(const std::string& name) = 0;
  // The sign-off has dropped the connection's state: every buddy is gone.
  virtual void OnSignedOff() = 0;
  // The connection to the server has closed (after its sign-off).
  virtual void OnConnectionClosed() = 0;
};

}  // namespace toc
