#pragma once
// The state that the TOC side and the IRC side share: the buddy table and the
// flags and texts of one sign-on. Module-level, touched by one thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace state {

struct buddy_rec {
  std::string BuddyName;     // as the server sent it; the key of FindBuddy
  std::string OnlineFlag;    // never filled
  std::string WarningLevel;
  std::string SignonTime;    // "0" means offline
  std::string IdleTime;      // minutes
  std::string UserClass;
  bool AwayFlag = false;     // the channel was last told this buddy is away
};

// The TOC protocol's password roasting string.
inline constexpr char RoastingString[] = "Tic/Toc";

// Its length is always BuddyLast + 1.
extern std::vector<buddy_rec> BuddyTable;
extern std::int32_t BuddyLast;

extern bool SignedOn;
extern std::string SignonName;
extern std::string RoastedPassword;
extern std::string ScreenName;
extern std::string AwayMessage;  // in TOC quoted form; empty means not away
extern std::string ServerBuddyList;
extern bool BuddyListLoaded;
extern bool TocPaused;
extern std::int32_t FlapSequence;
extern std::string FlapBuffer;

// Index of the first entry whose name equals name without regard to ASCII case, or -1.
std::int32_t FindBuddy(const std::string& name);
// Removes the entry at index; the later ones move down. An index outside 0..BuddyLast does nothing.
void DeleteBuddy(std::int32_t index);
// Empties the table as repeated DeleteBuddy(0) would, in linear time.
void DeleteAllBuddies();
// Appends an entry (OnlineFlag empty) and returns its index, the new BuddyLast.
std::int32_t AppendBuddyEntry(const std::string& name, const std::string& warning,
                              const std::string& signon, const std::string& idle,
                              const std::string& userClass, bool away);
// A buddy is online exactly when its sign-on time is not the text "0".
bool IsOnline(const buddy_rec& buddy);
// A user class means away when it has three characters and the third is not a blank.
bool IsAwayClass(const std::string& userClass);

// The name that the topic "Connected to AIM as " shows: ScreenName, or the
// sign-on name while the server has sent no NICK.
std::string ConnectedName();

// Back to the values at load; the library's release and tests use it.
void ReleaseGatewayState();

}  // namespace state
