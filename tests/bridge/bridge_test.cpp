// The bridge's rules without sockets: a fake TOC side records the commands it
// is given, a fake channel what the user would see.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "irc/irc_channel.h"
#include "state/charset.h"
#include "toc/toc_commands.h"

namespace {

using TLog = std::vector<std::string>;
using TNames = std::vector<std::string>;

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += " " + item;
  return text;
}

class TFakeToc : public toc::TTocCommands {
 public:
  explicit TFakeToc(TLog& log) : Log(log) {}
  void Connect(const std::string& user, const std::string& password) override {
    Log.push_back("toc connect " + user + " " + password);
  }
  TNames AddBuddies(const TNames& names) override { return Record("toc add", names); }
  TNames RemoveBuddies(const TNames& names) override { return Record("toc remove", names); }
  TNames Permit(const TNames& names) override { return Record("toc permit", names); }
  TNames Deny(const TNames& names) override { return Record("toc deny", names); }
  void SendIm(const std::string& name, const std::string& text) override {
    Log.push_back("toc im " + name + " " + text);
  }
  void SetAway(const std::string& text) override { Log.push_back("toc away " + text); }
  void InitDone() override { Log.push_back("toc init done"); }
  void SignOff() override { Log.push_back("toc sign off"); }
  void JoinChat(const std::string& room) override { Log.push_back("toc chat join " + room); }
  void SendChat(const std::string& id, const std::string& text) override {
    Log.push_back("toc chat send " + id + " " + text);
  }
  void InviteToChat(const std::string& id, const std::string& name) override {
    Log.push_back("toc chat invite " + id + " " + name);
  }
  void AcceptChat(const std::string& id) override { Log.push_back("toc chat accept " + id); }
  void LeaveChat(const std::string& id) override { Log.push_back("toc chat leave " + id); }
  void SetProfile(const std::string& html) override { Log.push_back("toc profile " + html); }
  bool GetInfo(const std::string& name) override {
    Log.push_back("toc get info " + name);
    return SignedOn;
  }
  void GetStatus(const std::string& name) override { Log.push_back("toc get status " + name); }
  void Warn(const std::string& name, bool anonymous) override {
    Log.push_back("toc warn " + name + (anonymous ? " anon" : " norm"));
  }
  void SetUserPresent(bool present) override { Log.push_back(present ? "toc present" : "toc absent"); }
  void SetIdleMinutes(std::uint32_t minutes) override { Log.push_back("toc idle " + std::to_string(minutes)); }
  toc::TSaveResult SaveConfig() override {
    Log.push_back("toc save");
    return Saved;
  }
  bool IsSignedOn() const override { return SignedOn; }
  std::string ConnectedName() const override { return Name; }
  std::string Host() const override { return "toc.example"; }
  std::int32_t Port() const override { return 5190; }

  bool SignedOn = false;
  std::string Name = "Joe";
  toc::TSaveResult Saved;

 private:
  // The names as given, comma-separated, and sent back upper-cased so that
  // the echo's source shows.
  TNames Record(const std::string& what, const TNames& names) {
    std::string line = what;
    TNames sent;
    for (const std::string& name : names) {
      line += (sent.empty() ? " " : ",") + name;
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      sent.push_back(upper);
    }
    Log.push_back(line);
    return sent;
  }
  TLog& Log;
};

class TFakeChannel : public irc::TIrcChannel {
 public:
  explicit TFakeChannel(TLog& log) : Log(log) {}
  void GatewayNotice(const std::string& text) override { Log.push_back("notice " + text); }
  void SetChannelTopic(const std::string& text) override { Log.push_back("topic " + text); }
  void AnnounceBuddyJoin(const std::string& name) override { Log.push_back("join " + name); }
  void AnnounceBuddyPart(const std::string& name) override { Log.push_back("part " + name); }
  void SendAwayAction(const std::string& name) override { Log.push_back("away " + name); }
  void SendBackAction(const std::string& name) override { Log.push_back("back " + name); }
  void SendBuddyMessage(const std::string& name, const std::string& text) override {
    Log.push_back("message " + name + " " + text);
  }
  void ShowChatChannel(const std::string& channel, const std::string& topic,
                       const std::vector<std::string>* members) override {
    Log.push_back("show " + channel + " " + topic + (members ? " names" + Joined(*members) : ""));
  }
  void SendChatNames(const std::string& channel, const std::vector<std::string>& members) override {
    Log.push_back("names " + channel + Joined(members));
  }
  void AnnounceMemberJoin(const std::string& channel, const std::string& nick) override {
    Log.push_back("member join " + channel + " " + nick);
  }
  void AnnounceMemberPart(const std::string& channel, const std::string& nick) override {
    Log.push_back("member part " + channel + " " + nick);
  }
  void LeaveChatChannel(const std::string& channel) override { Log.push_back("leave " + channel); }
  void SendChatMessage(const std::string& channel, const std::string& nick, const std::string& text) override {
    Log.push_back("chat " + channel + " " + nick + " " + text);
  }
  void SendChatInvite(const std::string& nick, const std::string& channel) override {
    Log.push_back("invite " + nick + " " + channel);
  }
  void ChatJoinFailed(const std::string& channel, const std::string& reason) override {
    Log.push_back("join failed " + channel + " " + reason);
  }
  void ReplayPlayback() override { Log.push_back("replay"); }
  void EndWhois(const std::string& nick, const std::vector<std::string>& lines) override {
    Log.push_back("end whois " + nick + Joined(lines));
  }

 private:
  TLog& Log;
};

toc::TBuddyUpdate Update(const std::string& name, const std::string& online, const std::string& signon,
                         const std::string& userClass, const std::string& idle = "0") {
  return toc::TBuddyUpdate{name, online, "0", signon, idle, userClass};
}

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    Bridge.OnStatus = [this](const std::string& text) { Log.push_back("status " + text); };
  }

  TLog Take() {
    TLog taken;
    taken.swap(Log);
    return taken;
  }

  TLog Log;
  TFakeToc Toc{Log};
  TFakeChannel Channel{Log};
  bridge::TBridge Bridge{Toc, Channel};
};

TEST_F(BridgeTest, BuddyUpdatesJoinPartAndTellAwayAndBackOncePerChange) {
  struct TStep {
    toc::TBuddyUpdate Update;
    TLog Expected;
  };
  const TStep steps[] = {
      // A buddy the table does not know joins whatever its flag says, its away action first.
      {Update("bob", "F", "0", " OU"), {"away bob", "join bob"}},
      // Known and offline: the JOIN goes out before the entry changes; away is already told.
      {Update("BOB", "T", "1700000000", " OU"), {"join BOB"}},
      {Update("bob", "T", "1700000000", " OU"), {}},
      {Update("bob", "T", "1700000000", " O "), {"back bob"}},
      {Update("bob", "T", "1700000000", " O"), {}},
      // Going offline parts; an unknown online flag neither joins nor parts.
      {Update("bob", "F", "0", " O"), {"part bob"}},
      {Update("bob", "?", "1700000000", " O"), {}},
      {Update("bob", "F", "1700000000", " OU"), {"part bob", "away bob"}},
  };
  for (const TStep& step : steps) {
    Bridge.OnBuddyUpdate(step.Update);
    EXPECT_EQ(Take(), step.Expected) << step.Update.Name << " " << step.Update.Online << " "
                                     << step.Update.UserClass;
  }
  ASSERT_EQ(Bridge.Buddies.BuddyLast, 0);
  EXPECT_EQ(Bridge.Buddies.BuddyTable[0].BuddyName, "bob");
  EXPECT_EQ(Bridge.Buddies.BuddyTable[0].UserClass, " OU");
}

TEST_F(BridgeTest, RemovedBuddiesLeaveTheTableAndOnlyThoseOnlineTheChannel) {
  Bridge.OnBuddyUpdate(Update("bob", "T", "1700000000", " O"));
  Bridge.OnServerBuddy("carol");
  Bridge.OnBuddyUpdate(Update("dave", "T", "1700000000", " O"));
  Take();
  // The fake sends the names back upper-cased: the table is searched by what was sent.
  EXPECT_EQ(Bridge.OnRemoveBuddies("bob carol nobody"), "BOB CAROL NOBODY");
  EXPECT_EQ(Take(), (TLog{"toc remove bob,carol,nobody", "part bob"}));
  ASSERT_EQ(Bridge.Buddies.BuddyLast, 0);
  EXPECT_EQ(Bridge.Buddies.BuddyTable[0].BuddyName, "dave");
  // Back on the list and online: a member again.
  Bridge.OnBuddyUpdate(Update("bob", "T", "1700000000", " O"));
  EXPECT_EQ(Take(), TLog{"join bob"});
}

// Found through the table's index: every entry of a user goes, each part
// once and in the table's order, whatever spelling the command or the table
// has, and a name given twice or not in the table changes nothing more.
TEST_F(BridgeTest, RemovingFindsEveryEntryOfEachUserInAnySpellingAndKeepsTheRestInOrder) {
  Bridge.OnBuddyUpdate(Update("bob", "T", "1700000000", " O"));
  Bridge.OnServerBuddy("carol");
  Bridge.OnBuddyUpdate(Update("dave", "T", "1700000000", " O"));
  Bridge.OnServerBuddy("B O B");  // the server may list a user twice
  Bridge.OnBuddyUpdate(Update("Eve", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("frank", "T", "1700000000", " O"));
  Take();
  EXPECT_EQ(Bridge.OnRemoveBuddies("eve nobody bob Bob carol"), "EVE NOBODY BOB BOB CAROL");
  EXPECT_EQ(Take(), (TLog{"toc remove eve,nobody,bob,Bob,carol", "part Eve", "part bob"}));
  ASSERT_EQ(Bridge.Buddies.BuddyLast, 1);
  EXPECT_EQ(Bridge.Buddies.BuddyTable[0].BuddyName, "dave");
  EXPECT_EQ(Bridge.Buddies.BuddyTable[1].BuddyName, "frank");
  for (const char* gone : {"bob", "BOB", "carol", "eve"}) EXPECT_EQ(Bridge.Buddies.FindBuddy(gone), -1) << gone;
  EXPECT_EQ(Bridge.Buddies.FindBuddy("F R A N K"), 1);
  EXPECT_EQ(Bridge.OnRemoveBuddies("nobody"), "NOBODY");
  EXPECT_EQ(Take(), TLog{"toc remove nobody"});
  EXPECT_EQ(Bridge.Buddies.BuddyLast, 1);
}

TEST_F(BridgeTest, SignOffPartsTheOnlineBuddiesAndEmptiesTheTable) {
  Bridge.OnServerBuddy("carol");  // from CONFIG: offline
  Bridge.OnBuddyUpdate(Update("bob", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("dave", "T", "1700000000", " OU"));
  Take();

  Bridge.OnSignedOff();
  Bridge.OnConnectionClosed("toc.example");
  EXPECT_EQ(Take(), (TLog{"part bob", "part dave", "topic Not connected to AIM", "status Not connected to AIM",
                          "notice Disconnected: toc.example"}));
  EXPECT_EQ(Bridge.Buddies.BuddyLast, -1);
  EXPECT_TRUE(Bridge.Buddies.BuddyTable.empty());
  EXPECT_FALSE(Bridge.OnlineBuddy("bob").has_value());
}

TEST_F(BridgeTest, TheServerCannotGrowTheTableBeyondItsBoundAndTheUserIsToldOnce) {
  const std::string full = "notice NOTE: The buddy list is full (" + std::to_string(bridge::TBridge::BuddyLimit) +
                           " buddies); further buddies from the server are not shown until the next sign-on.";
  for (std::size_t n = 0; n < bridge::TBridge::BuddyLimit; ++n) Bridge.OnServerBuddy("b" + std::to_string(n));
  EXPECT_TRUE(Take().empty());
  Bridge.OnBuddyUpdate(Update("newcomer", "T", "1700000000", " O"));
  Bridge.OnServerBuddy("another");
  Bridge.OnBuddyUpdate(Update("third", "T", "1700000000", " O"));
  EXPECT_EQ(Take(), TLog{full});
  EXPECT_EQ(Bridge.Buddies.BuddyTable.size(), bridge::TBridge::BuddyLimit);
  // A buddy the table holds is still followed.
  Bridge.OnBuddyUpdate(Update("b7", "T", "1700000000", " O"));
  EXPECT_EQ(Take(), TLog{"join b7"});

  // The next session has the whole room again, and is told again when it is full.
  Bridge.OnSignedOff();
  Take();
  Bridge.OnBuddyUpdate(Update("newcomer", "T", "1700000000", " O"));
  EXPECT_EQ(Take(), TLog{"join newcomer"});
  for (std::size_t n = 1; n < bridge::TBridge::BuddyLimit; ++n) Bridge.OnServerBuddy("b" + std::to_string(n));
  Bridge.OnServerBuddy("another");
  EXPECT_EQ(Take(), TLog{full});
}

TEST_F(BridgeTest, ChannelJoinShowsTheStatusTheOnlineBuddiesThenThePlayback) {
  Bridge.OnServerBuddy("carol");
  Bridge.OnBuddyUpdate(Update("bob", "T", "1700000000", " OU"));
  Bridge.OnBuddyUpdate(Update("dave", "T", "1700000000", " O"));
  Take();

  Bridge.OnChannelJoined();
  EXPECT_EQ(Take(), (TLog{"topic Not connected to AIM", "status Not connected to AIM",
                          "notice Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM.",
                          "notice Type \"HELP\" for a listing of commands.", "join bob", "away bob", "join dave",
                          "replay"}));

  Toc.SignedOn = true;
  Bridge.OnChannelJoined();
  const TLog signedOn = Take();
  ASSERT_GE(signedOn.size(), 3u);
  EXPECT_EQ(signedOn[0], "topic Connected to AIM as Joe");
  EXPECT_EQ(signedOn[1], "status Connected to AIM as Joe");
  EXPECT_EQ(signedOn[2], "notice Type \"HELP\" for a listing of commands.");
}

TEST_F(BridgeTest, CommandsGoToTheTocSideAndConnectShowsWhereToOnlyWhileSignedOff) {
  Bridge.OnConnectCommand("Joe", "pass word");
  EXPECT_EQ(Take(), (TLog{"topic Connecting to toc.example on port 5190...", "toc connect Joe pass word"}));
  Toc.SignedOn = true;
  Bridge.OnConnectCommand("Joe", "pw");
  // The echo gets the names as the TOC side sent them.
  EXPECT_EQ(Bridge.OnAddBuddies("a  b "), "A B");
  EXPECT_EQ(Bridge.OnRemoveBuddies("c"), "C");
  EXPECT_EQ(Bridge.OnPermit("d"), "D");
  EXPECT_EQ(Bridge.OnDeny("e"), "E");
  Bridge.OnMessageToBuddy("bob", "hi there");
  Bridge.OnAway("gone");
  Bridge.OnAway("");
  Bridge.OnDisconnectCommand();
  EXPECT_EQ(Take(), (TLog{"toc connect Joe pw", "toc add a,b", "toc remove c", "toc permit d", "toc deny e",
                          "toc get status bob", "toc im bob hi there", "toc away gone", "toc away ", "toc sign off"}));

  Bridge.OnSignOnCompleted();
  EXPECT_EQ(Take(), (TLog{"notice Buddylist update complete, welcome to AIM.",
                          "topic Connected to AIM as Joe", "status Connected to AIM as Joe"}));
}

TEST_F(BridgeTest, TocEventsBecomeNoticesAndMessages) {
  Bridge.OnConnected("toc.example");
  Bridge.OnSignOn();
  Bridge.OnPaused();
  Bridge.OnReaddingBuddies("bob carol ");
  Bridge.OnAddingServerBuddies("bob ");
  Bridge.OnError("ERROR:901:carol", "Not currently available.");
  Bridge.OnBuddyNotAvailable("carol");
  Bridge.OnError("ERROR:999", "");
  Bridge.OnUnknownMessage(7, 2, 5, std::string("HI\x01\0!", 5));
  Bridge.OnCommandTooLong(65536);
  Bridge.OnSignonNameTooLong(65530);
  Bridge.OnSocketError(10053);
  Bridge.OnImIn("bob", "<b>hello</b>", false);
  Bridge.OnImIn("bob", "gone", true);
  EXPECT_EQ(Take(), (TLog{
                        "notice Connected to: toc.example",
                        "notice Successfully logged into AIM via TOC, waiting for server buddy list...",
                        "notice Got server PAUSE, storing TOC data and waiting for SIGN_ON...",
                        "notice Readding server buddies: bob carol ",
                        "notice Adding server buddies: bob ",
                        "notice TOC Error: [ERROR: 901:carol] Not currently available.",
                        "message carol PelmoTOC: User not currently available (user offline?)",
                        "notice TOC Error: [ERROR: 999] ",
                        "notice Recieved unknown frame: SEQ: 7 Type: 2 Size: 5 Data:\"HI<1><0>!\"",
                        "notice Message too long for TOC (65536 bytes), not sent.",
                        "notice Sign-on name too long for TOC (65530 bytes), not sent.",
                        "notice Winsock Error: 10053 (software caused connection abort)",
                        "message bob hello\r\n",
                        "message bob [auto response]: gone\r\n",
                    }));
}

TEST_F(BridgeTest, WinsockErrorsSayWhatTheNumberMeans) {
  const std::pair<int, const char*> cases[] = {
      {11001, "Winsock Error: 11001 (host not found)"},
      {11002, "Winsock Error: 11002 (nonauthoritative host not found)"},
      {11004, "Winsock Error: 11004 (no address for that name)"},
      {10054, "Winsock Error: 10054 (connection reset by peer)"},
      {10061, "Winsock Error: 10061 (connection refused)"},
      {10060, "Winsock Error: 10060 (connection timed out)"},
      {10065, "Winsock Error: 10065 (no route to host)"},
      {10051, "Winsock Error: 10051 (network is unreachable)"},
      {10050, "Winsock Error: 10050 (network is down)"},
      {10053, "Winsock Error: 10053 (software caused connection abort)"},
      {10048, "Winsock Error: 10048 (address already in use)"},
      {10013, "Winsock Error: 10013 (permission denied)"},
      {10055, "Winsock Error: 10055 (no buffer space available)"},
      {10107, "Winsock Error: 10107 (system call failure)"},
      // A number it does not know keeps the notice as it was.
      {12345, "Winsock Error: 12345"},
      {0, "Winsock Error: 0"},
  };
  for (const auto& [code, notice] : cases) {
    Bridge.OnSocketError(code);
    EXPECT_EQ(Take(), (TLog{std::string("notice ") + notice})) << code;
  }
}

// Everything that crosses between the sides, once each way: names and text
// from TOC in Windows-1252, from the client in UTF-8.
class BridgeCharsetTest : public BridgeTest {
 protected:
  TLog CrossBothWays(state::TCharset charset) {
    Bridge.Buddies.DeleteAllBuddies();
    Take();
    Bridge.ClientCharset = charset;
    Toc.SignedOn = false;
    Toc.Name = "Ren\xE9";
    Bridge.OnConnectCommand("Ren\xC3\xA9", "p\xC3\xA4ss");
    Bridge.OnAddingServerBuddies("Jos\xE9 ");
    Bridge.OnBuddyUpdate(Update("Jos\xE9", "T", "1700000000", " OU"));
    Bridge.OnBuddyUpdate(Update("Jos\xE9", "T", "1700000000", " O"));
    Bridge.OnImIn("Jos\xE9", "<b>caf\xE9</b> &#9786;", true);
    Bridge.OnMessageToBuddy("Jos\xC3\xA9", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA");
    Bridge.OnAway("\xC3\xA0 demain");
    Bridge.OnAddBuddies("Zo\xC3\xAB");
    Bridge.OnRemoveBuddies("Zo\xC3\xAB");
    Bridge.OnPermit("Zo\xC3\xAB");
    Bridge.OnDeny("Zo\xC3\xAB");
    Bridge.OnMessageToBuddy("Zo\xC3\xAB", "?");  // a nick the gateway never gave
    Bridge.OnError("ERROR:901:Zo\xEB", "Not currently available.");
    Bridge.OnBuddyNotAvailable("Zo\xEB");
    Bridge.OnSignOnCompleted();
    Bridge.OnChannelJoined();
    Bridge.OnSignedOff();
    return Take();
  }
};

TEST_F(BridgeCharsetTest, AUtf8ClientGetsUtf8AndTocGetsWindows1252WithEntities) {
  EXPECT_EQ(CrossBothWays(state::TCharset::Utf8),
            (TLog{
                "topic Connecting to toc.example on port 5190...",
                "toc connect Ren\xE9 p\xE4ss",
                "notice Adding server buddies: Jos\xC3\xA9 ",
                "away Jos\xC3\xA9",
                "join Jos\xC3\xA9",
                "back Jos\xC3\xA9",
                // Converted once: HtmlToText reads Windows-1252 and writes UTF-8.
                "message Jos\xC3\xA9 [auto response]: caf\xC3\xA9 \xE2\x98\xBA\r\n",
                // The nick stands for the buddy, whose name goes to TOC in its normal form.
                "toc im jos\xE9 caf\xE9 \x80 &#9786;",
                "toc away \xE0 demain",
                "toc add Zo\xEB",
                "toc remove Zo\xEB",
                "toc permit Zo\xEB",
                "toc deny Zo\xEB",
                "toc im Zo\xEB ?",
                "notice TOC Error: [ERROR: 901:Zo\xC3\xAB] Not currently available.",
                "message Zo\xC3\xAB PelmoTOC: User not currently available (user offline?)",
                "notice Buddylist update complete, welcome to AIM.",
                // The page and the tray keep the host's code page.
                "topic Connected to AIM as Ren\xC3\xA9",
                "status Connected to AIM as Ren\xE9",
                "topic Not connected to AIM",
                "status Not connected to AIM",
                "notice Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM.",
                "notice Type \"HELP\" for a listing of commands.",
                "join Jos\xC3\xA9",
                "replay",
                "part Jos\xC3\xA9",
            }));
}

TEST_F(BridgeCharsetTest, WithoutACharsetEveryBytePassesAsItCame) {
  EXPECT_EQ(CrossBothWays(state::TCharset::None),
            (TLog{
                "topic Connecting to toc.example on port 5190...",
                "toc connect Ren\xC3\xA9 p\xC3\xA4ss",
                "notice Adding server buddies: Jos\xE9 ",
                "away Jos\xE9",
                "join Jos\xE9",
                "back Jos\xE9",
                "message Jos\xE9 [auto response]: caf\xE9 &#9786;\r\n",
                "toc im Jos\xC3\xA9 caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA",
                "toc away \xC3\xA0 demain",
                "toc add Zo\xC3\xAB",
                "toc remove Zo\xC3\xAB",
                "toc permit Zo\xC3\xAB",
                "toc deny Zo\xC3\xAB",
                "toc im Zo\xC3\xAB ?",
                "notice TOC Error: [ERROR: 901:Zo\xEB] Not currently available.",
                "message Zo\xEB PelmoTOC: User not currently available (user offline?)",
                "notice Buddylist update complete, welcome to AIM.",
                "topic Connected to AIM as Ren\xE9",
                "status Connected to AIM as Ren\xE9",
                "topic Not connected to AIM",
                "status Not connected to AIM",
                "notice Please type: \"CONNECT <aimusername> <aimpassword>\" to log into AIM.",
                "notice Type \"HELP\" for a listing of commands.",
                "join Jos\xE9",
                "replay",
                "part Jos\xE9",
            }));
}

TEST_F(BridgeCharsetTest, TheClientsSpellingOfANameFindsTheBuddy) {
  Bridge.OnBuddyUpdate(Update("Jos\xE9", "T", "1700000000", " O"));
  Bridge.ClientCharset = state::TCharset::Utf8;
  EXPECT_TRUE(Bridge.OnlineBuddy("jos\xC3\xA9").has_value());
  EXPECT_FALSE(Bridge.OnlineBuddy("jos\xC3\xA8").has_value());
  Bridge.ClientCharset = state::TCharset::None;
  EXPECT_TRUE(Bridge.OnlineBuddy("jos\xE9").has_value());
  EXPECT_FALSE(Bridge.OnlineBuddy("jos\xC3\xA9").has_value());
}

TEST_F(BridgeTest, OnlineBuddyTellsNetworkAwayIdleSecondsAndSignonTime) {
  struct TCase {
    const char* UserClass;
    const char* Idle;
    bool Internet;
    bool Away;
    const char* Seconds;
  };
  const TCase cases[] = {
      {" O", "5", true, false, "300"}, {"AOU", "0", false, true, "0"},
      {" O", "$A", true, false, "0"},  {" O", "x", true, false, "0"},
  };
  for (const TCase& c : cases) {
    Bridge.Buddies.DeleteAllBuddies();
    Bridge.OnBuddyUpdate(Update("Bob", "T", "1700000000", c.UserClass, c.Idle));
    const auto presence = Bridge.OnlineBuddy("bob");
    ASSERT_TRUE(presence.has_value()) << c.UserClass;
    EXPECT_EQ(presence->InternetUser, c.Internet) << c.UserClass;
    EXPECT_EQ(presence->Away, c.Away) << c.UserClass;
    EXPECT_EQ(presence->IdleSeconds, c.Seconds) << c.Idle;
    EXPECT_EQ(presence->SignonTime, "1700000000");
  }
  EXPECT_FALSE(Bridge.OnlineBuddy("nobody").has_value());
  Bridge.OnServerBuddy("carol");
  EXPECT_FALSE(Bridge.OnlineBuddy("carol").has_value());
}

TEST_F(BridgeTest, BuddiesGoIntoTheChannelUnderNicksThatIrcCanCarry) {
  Bridge.OnBuddyUpdate(Update("John Doe", "T", "1700000000", " OU"));
  Bridge.OnBuddyUpdate(Update("x JOIN #evil,#x", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("johndoe", "T", "1700000000", " O"));  // the same user, back
  Bridge.OnImIn("JOHN DOE", "hi", false);
  Bridge.OnBuddyNotAvailable("john doe");
  Bridge.OnBuddyUpdate(Update("John Doe", "F", "0", " O"));
  EXPECT_EQ(Take(), (TLog{"away JohnDoe", "join JohnDoe", "join xJOIN_evil__x", "back johndoe",
                          "message JOHNDOE hi\r\n",
                          "message johndoe PelmoTOC: User not currently available (user offline?)",
                          "part JohnDoe"}));
  EXPECT_EQ(Bridge.Buddies.BuddyLast, 1);
}

TEST_F(BridgeTest, MessagesAndQuestionsReachTheUserANickStandsFor) {
  Bridge.OnBuddyUpdate(Update("John Doe", "T", "1700000000", " O"));
  Bridge.OnServerBuddy("Carol Ann");  // offline
  Take();
  for (const char* nick : {"JohnDoe", "johndoe", "JOHNDOE"}) {
    EXPECT_TRUE(Bridge.OnlineBuddy(nick).has_value()) << nick;
    Bridge.OnMessageToBuddy(nick, "hi");
  }
  EXPECT_FALSE(Bridge.OnlineBuddy("CarolAnn").has_value());
  EXPECT_FALSE(Bridge.OnlineBuddy("John").has_value());
  Bridge.OnMessageToBuddy("CarolAnn", "later");
  // A nick the gateway never gave is taken as the screen name the user wrote.
  Bridge.OnMessageToBuddy("Stranger", "hello");
  EXPECT_EQ(Take(), (TLog{"toc im johndoe hi", "toc im johndoe hi", "toc im johndoe hi", "toc im carolann later",
                          "toc im Stranger hello"}));
}

TEST_F(BridgeTest, UsersWhoseNicksIrcWouldTakeForOneStayApart) {
  Bridge.OnBuddyUpdate(Update("a.b", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("a_b", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("x[", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("x{", "T", "1700000000", " O"));
  Bridge.OnImIn("a:b", "who?", false);  // not a buddy
  EXPECT_EQ(Take(), (TLog{"join a_b", "join a_b_2", "join x[", "join x{_2", "message a_b_3 who?\r\n"}));

  // Each keeps its nick while it stays in the table, offline and back included.
  Bridge.OnBuddyUpdate(Update("a.b", "F", "0", " O"));
  Bridge.OnBuddyUpdate(Update("A.B", "T", "1700000000", " O"));
  Bridge.OnImIn("a_b", "again", false);
  EXPECT_EQ(Take(), (TLog{"part a_b", "join A_B", "message a_b_2 again\r\n"}));

  for (const char* nick : {"a_b", "A_B", "a_b_2", "a_b_3", "x[", "X{", "x{_2", "x[_2"}) Bridge.OnMessageToBuddy(nick, "m");
  EXPECT_EQ(Take(), (TLog{"toc im a.b m", "toc im a.b m", "toc im a_b m", "toc im a:b m", "toc im x[ m",
                          "toc im x[ m", "toc im x{ m", "toc im x{ m"}));
  EXPECT_TRUE(Bridge.OnlineBuddy("a_b_2").has_value());
  EXPECT_FALSE(Bridge.OnlineBuddy("a_b_3").has_value());  // known, but no buddy

  // The sign-off frees every nick: the next sign-on gives them afresh.
  Bridge.OnSignedOff();
  Take();
  Bridge.OnBuddyUpdate(Update("a_b", "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update("a.b", "T", "1700000000", " O"));
  EXPECT_EQ(Take(), (TLog{"join a_b", "join a_b_2"}));
}

TEST_F(BridgeTest, LongNamesGiveNicksWithinNicklenThatStayApartAndReachTheirUser) {
  const std::string first = std::string(1000, 'a');
  const std::string second = std::string(26, 'a') + "b";  // the same nick once cut
  Bridge.OnBuddyUpdate(Update(first, "T", "1700000000", " O"));
  Bridge.OnBuddyUpdate(Update(second, "T", "1700000000", " O"));
  Bridge.OnImIn(std::string(30, 'a') + "c", "hi", false);
  // 26 bytes and "-AIM" make the 30 of NICKLEN; the number goes within them.
  EXPECT_EQ(Take(), (TLog{"join " + std::string(26, 'a'), "join " + std::string(24, 'a') + "_2",
                          "message " + std::string(24, 'a') + "_3 hi\r\n"}));
  Bridge.OnMessageToBuddy(std::string(26, 'a'), "1");
  Bridge.OnMessageToBuddy(std::string(24, 'a') + "_2", "2");
  EXPECT_EQ(Take(), (TLog{"toc im " + first + " 1", "toc im " + second + " 2"}));
}

TEST_F(BridgeCharsetTest, ANickIsHeldToNicklenInTheClientsUtf8) {
  // 20 ASCII letters and six of two bytes each would be 32 bytes: the last one goes.
  Bridge.ClientCharset = state::TCharset::Utf8;
  Bridge.OnBuddyUpdate(Update(std::string(20, 'x') + std::string(6, '\xE9'), "T", "1700000000", " O"));
  EXPECT_EQ(Take(), (TLog{"join " + std::string(20, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9"}));
}

TEST_F(BridgeTest, OnlyTheLatestCorrespondentsKeepTheirNicksButBuddiesAlways) {
  Bridge.OnBuddyUpdate(Update("a.b", "T", "1700000000", " O"));
  Bridge.OnImIn("a:b", "first", false);
  for (std::size_t i = 0; i < bridge::TBuddyNicks::CorrespondentLimit; ++i) {
    Bridge.OnImIn("someone" + std::to_string(i), "x", false);
  }
  Take();
  Bridge.OnMessageToBuddy("a_b", "m");
  Bridge.OnMessageToBuddy("a_b_2", "m");  // forgotten: taken as a screen name
  Bridge.OnMessageToBuddy("someone0", "m");
  EXPECT_EQ(Take(), (TLog{"toc im a.b m", "toc im a_b_2 m", "toc im someone0 m"}));
}

TEST_F(BridgeTest, ACorrespondentWhoBecomesABuddyKeepsTheNickAfterAnyNumberOfOthers) {
  constexpr std::size_t Limit = bridge::TBuddyNicks::CorrespondentLimit;
  const struct {
    const char* Name;
    bool BecomesBuddy;
    std::size_t Others;  // correspondents who write after him
    const char* Im;      // what a message to his nick becomes
  } cases[] = {
      {"buddy, many after", true, 2 * Limit, "toc im a:b m"},
      {"correspondent, the last kept", false, Limit - 1, "toc im a:b m"},
      {"correspondent, one too many", false, Limit, "toc im a_b_2 m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    bridge::TBridge bridge{Toc, Channel};
    bridge.OnBuddyUpdate(Update("a.b", "T", "1700000000", " O"));
    bridge.OnImIn("a:b", "first", false);
    if (c.BecomesBuddy) bridge.OnBuddyUpdate(Update("a:b", "T", "1700000000", " O"));
    for (std::size_t i = 0; i < c.Others; ++i) bridge.OnImIn("someone" + std::to_string(i), "x", false);
    const TLog log = Take();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "message a_b_2 first\r\n");
    if (c.BecomesBuddy) {
      EXPECT_EQ(log[2], "join a_b_2");
    }
    bridge.OnMessageToBuddy("a_b_2", "m");
    EXPECT_EQ(Take(), TLog{c.Im});
    if (c.BecomesBuddy) {
      bridge.OnBuddyUpdate(Update("a:b", "F", "0", " O"));
      EXPECT_EQ(Take(), TLog{"part a_b_2"});
    }
  }
}

TEST_F(BridgeTest, FailedOrTimedOutSignOnSaysWhereItStoppedAndNotConnected) {
  Bridge.OnConnectFailed();
  EXPECT_EQ(Take(), (TLog{"topic Not connected to AIM", "status Not connected to AIM"}));
  const struct {
    toc::TSignOnStep Step;
    const char* Where;
  } cases[] = {{toc::TSignOnStep::Connecting, "connecting"},
               {toc::TSignOnStep::WaitingForFlapSignon, "waiting for the FLAP sign-on frame"},
               {toc::TSignOnStep::WaitingForSignOn, "waiting for SIGN_ON"}};
  for (const auto& c : cases) {
    Bridge.OnSignOnTimedOut(c.Step);
    EXPECT_EQ(Take(), TLog{"notice Sign-on timed out after 30 seconds while " + std::string(c.Where) +
                           "; closing the connection."});
  }
}

TEST_F(BridgeTest, ChatMembersAreNamedOnceTheFirstListComesThenJoinAndPart) {
  Toc.SignedOn = true;
  Toc.Name = "Joe User";
  Bridge.OnJoinChannel("#Retro_Lounge");
  Bridge.OnJoinChannel("#retro_lounge");  // already on its way: nothing more
  Bridge.OnChatIn("12", "bob", false, "before the room");  // no such room yet
  Bridge.OnChatJoined("12", "retro lounge");
  Bridge.OnChatMembers("12", true, {"joeuser", "Bob Smith", "o'neil.x"});
  Bridge.OnChatMembers("12", true, {"BOBSMITH", "dave"});
  Bridge.OnChatMembers("12", false, {"dave", "nobody"});
  Bridge.OnChatMembers("99", true, {"eve"});
  Bridge.OnChatIn("12", "JoeUser", false, "mine");
  Bridge.OnChatIn("12", "Bob Smith", false, "<b>hi</b>");
  EXPECT_EQ(Take(), (TLog{"toc chat join Retro Lounge", "show #Retro_Lounge retro lounge",
                          "names #Retro_Lounge BobSmith o_neil_x", "member join #Retro_Lounge dave",
                          "member part #Retro_Lounge dave", "chat #Retro_Lounge BobSmith hi\r\n"}));
  const auto view = Bridge.ChatRoom("#RETRO_LOUNGE");
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->Topic, "retro lounge");
  EXPECT_EQ(view->Members, (std::vector<std::string>{"BobSmith", "o_neil_x"}));
  // A member's nick is the user's everywhere: a private message to it reaches the member.
  Bridge.OnMessageToBuddy("o_neil_x", "hey");
  // Not a buddy: the server is asked whether the message can arrive.
  EXPECT_EQ(Take(), (TLog{"toc get status o'neil.x", "toc im o'neil.x hey"}));

  // A new client of the channel sees the room again, with its members.
  Bridge.OnChannelJoined();
  const TLog joined = Take();
  EXPECT_EQ(std::vector<std::string>(joined.end() - 2, joined.end()),
            (TLog{"show #Retro_Lounge retro lounge names BobSmith o_neil_x", "replay"}));
}

TEST_F(BridgeTest, InvitationsAreAcceptedByJoiningAndGivenUpByParting) {
  Toc.SignedOn = true;
  Bridge.OnChatInvite("Pixel Den", "34", "Bob Smith", "come");
  Bridge.OnChatInvite("Quiet Room", "35", "bob", "or here");
  Bridge.OnPartChannel("#Quiet_Room");
  Bridge.OnJoinChannel("#quiet_room");
  Bridge.OnJoinChannel("#pixel_den");
  Bridge.OnChatJoined("34", "Pixel Den");
  Bridge.OnPartChannel("#pixel_den");
  Bridge.OnPartChannel("#pixel_den");
  Bridge.OnMessageToChannel("#pixel_den", "late");
  Bridge.OnChatLeft("34");
  EXPECT_EQ(Take(), (TLog{"invite BobSmith #Pixel_Den",
                          "notice Bob Smith invites you to the chat room \"Pixel Den\": come. Type /JOIN "
                          "#Pixel_Den to accept.",
                          "invite bob #Quiet_Room",
                          "notice bob invites you to the chat room \"Quiet Room\": or here. Type /JOIN "
                          "#Quiet_Room to accept.",
                          "toc chat join quiet room", "toc chat accept 34", "show #pixel_den Pixel Den",
                          "toc chat leave 34", "leave #pixel_den"}));
  EXPECT_FALSE(Bridge.ChatRoom("#pixel_den").has_value());
}

TEST_F(BridgeTest, LongRoomNamesGiveChannelsWithinChannellenThatStayApart) {
  Toc.SignedOn = true;
  const std::string room(2000, 'r');
  const std::string channel = "#" + std::string(49, 'r');
  Bridge.OnChatJoined("7", room);
  Bridge.OnChatJoined("8", room + " two");  // the same channel once cut
  Bridge.OnChatInvite(room + " three", "9", "bob", "come");
  Bridge.OnJoinChannel("#" + std::string(50, 'x'));  // one more than a channel holds
  const TLog log = Take();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "show " + channel + " " + room);
  EXPECT_EQ(log[1], "show " + channel.substr(0, 48) + "_8 " + room + " two");
  EXPECT_EQ(log[2], "invite bob " + channel.substr(0, 48) + "_9");
  EXPECT_EQ(log[4], "join failed #" + std::string(50, 'x') + " Channel name too long");
  // The cut channel reaches its room.
  Bridge.OnMessageToChannel(channel.substr(0, 48) + "_8", "hi");
  EXPECT_EQ(Take(), (TLog{"toc chat send 8 hi"}));
}

TEST_F(BridgeTest, RoomsAreBoundedAndARefusedRoomFailsItsJoin) {
  Toc.SignedOn = true;
  for (std::size_t i = 0; i < bridge::TChatRooms::RoomLimit; ++i) Bridge.OnJoinChannel("#r" + std::to_string(i));
  Take();
  Bridge.OnJoinChannel("#one_more");
  Bridge.OnChatUnavailable("R3");
  Bridge.OnChatUnavailable("elsewhere");
  EXPECT_EQ(Take(), (TLog{"join failed #one_more Too many chat rooms open", "join failed #r3 Chat room unavailable"}));
  // The server's own rooms beyond the bound are left at once.
  for (std::size_t i = 0; i < bridge::TChatRooms::RoomLimit; ++i) {
    Bridge.OnChatJoined(std::to_string(100 + i), "Other " + std::to_string(i));
  }
  Take();
  Bridge.OnChatJoined("999", "Overflow");
  EXPECT_EQ(Take(), (TLog{"toc chat leave 999", "notice Too many chat rooms open, left the room: Overflow"}));
}

}  // namespace

namespace {

TNames Users(std::size_t count) {
  TNames users;
  for (std::size_t i = 1; i <= count; ++i) users.push_back("user" + std::to_string(i));
  return users;
}

TEST_F(BridgeTest, InvitationsAndMembersAreBoundedAtTheirExactEdge) {
  Toc.SignedOn = true;
  // The newest 16 invitations are kept: the 17th gives up the oldest, whose
  // channel then asks the server for the room afresh.
  const struct {
    std::size_t Invitations;
    TLog Joins;
  } invites[] = {
      {16, {"toc chat accept 1", "toc chat accept 2"}},
      {17, {"toc chat join Room 1", "toc chat accept 2"}},
  };
  for (const auto& c : invites) {
    SCOPED_TRACE(c.Invitations);
    bridge::TBridge bridge{Toc, Channel};
    for (std::size_t i = 1; i <= c.Invitations; ++i) {
      bridge.OnChatInvite("Room " + std::to_string(i), std::to_string(i), "bob", "come");
    }
    Take();
    bridge.OnJoinChannel("#Room_1");
    bridge.OnJoinChannel("#Room_2");
    EXPECT_EQ(Take(), c.Joins);
  }

  // 512 members are shown; of more, the first 512, and the user is told.
  const std::string notice = "notice #Big_Room has more members than are shown; the rest are left out";
  const struct {
    std::size_t Members;
    std::size_t Shown;
    bool Told;
  } members[] = {{512, 512, false}, {513, 512, true}};
  for (const auto& c : members) {
    SCOPED_TRACE(c.Members);
    bridge::TBridge bridge{Toc, Channel};
    bridge.OnJoinChannel("#Big_Room");
    bridge.OnChatJoined("7", "Big Room");
    Take();
    TNames users = Users(c.Members);
    users.insert(users.begin() + 100, Toc.Name);  // the user is no member of his own
    bridge.OnChatMembers("7", true, users);
    const TLog log = Take();
    TLog expected;
    if (c.Told) expected.push_back(notice);
    expected.push_back("names #Big_Room" + Joined(Users(c.Shown)));
    EXPECT_EQ(log, expected);
    // At the bound, one more arriving later is left out and told of too.
    bridge.OnChatMembers("7", true, {"latecomer"});
    EXPECT_EQ(Take(), (TLog{notice}));
    bridge.OnChatMembers("7", false, {"user1"});
    bridge.OnChatMembers("7", true, {"latecomer"});
    EXPECT_EQ(Take(), (TLog{"member part #Big_Room user1", "member join #Big_Room latecomer"}));
  }
}

}  // namespace
