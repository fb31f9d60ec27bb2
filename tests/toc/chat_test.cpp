// The chat rooms' messages taken apart, and their commands as the server gets them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/socket.h"
#include "tests/support/gateway_objects.h"
#include "tests/toc/recording_events.h"
#include "tests/toc/toc_session.h"
#include "toc/toc_connection.h"
#include "toc/toc_events.h"

namespace toctest {
namespace {

struct TMessageCase {
  std::string Message;
  TLog Events;
};

TEST(ChatMessages, AreTakenApartIntoTheirFields) {
  const TMessageCase cases[] = {
      // A room's name and a message's text may hold colons.
      {"CHAT_JOIN:12:Retro: Lounge", {"join 12 Retro: Lounge"}},
      {"CHAT_UPDATE_BUDDY:12:T:alice:Bob Smith:carol", {"members 12 in|alice|Bob Smith|carol"}},
      {"CHAT_UPDATE_BUDDY:12:F:Bob Smith", {"members 12 out|Bob Smith"}},
      {"CHAT_IN:12:Bob Smith:F:<B>at</B> 10:30<BR>ok", {"in 12 Bob Smith <B>at</B> 10:30<BR>ok"}},
      {"CHAT_IN:12:bob:T:psst", {"in 12 bob whisper psst"}},
      {"CHAT_INVITE:Pixel Den:34:bob:come: now", {"invite Pixel Den|34|bob|come: now"}},
      {"CHAT_LEFT:12", {"left 12"}},
      // The id goes back into commands unquoted: only a number is one.
      {"CHAT_JOIN:12 x:Room", {}},
      {"CHAT_IN::bob:F:hi", {}},
      {"CHAT_LEFT:12;toc_signoff", {}},
      {"CHAT_INVITE:Room:x:bob:hi", {}},
      // Exact and case-sensitive, like every message.
      {"chat_join:12:Room", {"unknown chat_join:12:Room"}},
  };
  platform::TClientSocket socket(nullptr);
  toc::TTocConnection connection(socket);
  TRecordingEvents events;
  connection.SetEvents(events);
  for (const TMessageCase& c : cases) {
    events.Log.clear();
    connection.HandleTocMessage(c.Message, 1, 2, static_cast<std::uint16_t>(c.Message.size()));
    EXPECT_EQ(events.Log, c.Events) << c.Message;
  }
}

TEST(ChatMessages, ErrorOfAnUnavailableRoomNamesTheRoom) {
  platform::TClientSocket socket(nullptr);
  toc::TTocConnection connection(socket);
  TRecordingEvents events;
  connection.SetEvents(events);
  connection.HandleTocMessage("ERROR:950:Retro Lounge", 1, 2, 22);
  connection.HandleTocMessage("ERROR:901:bob", 1, 2, 13);
  EXPECT_EQ(events.Log, (TLog{"unavailable Retro Lounge"}));
}

TEST(ChatCommands, SpellTheirTextsAndCutLongTextsWithinTheLimit) {
  TTocSession session;
  ASSERT_TRUE(session.SignOn());
  auto& server = session.Server();
  server.ClearRecords();
  toc::TTocConnection& connection = support::Toc();
  connection.JoinChat("Retro \"Lounge\"");
  connection.AcceptChat("34");
  connection.InviteToChat("12", "Bob Smith");
  connection.LeaveChat("12");
  connection.SendChat("12", "");
  ASSERT_TRUE(server.WaitForCommandCount(5));
  EXPECT_EQ(server.Commands(), (TLog{"toc_chat_join 4 \"Retro \\\"Lounge\\\"\"", "toc_chat_accept 34",
                                     "toc_chat_invite 12 \"\" bobsmith", "toc_chat_leave 12",
                                     "toc_chat_send 12 \"\""}));

  // Texts of specials only (each takes two bytes quoted), of no blank, and of words.
  std::string words;
  for (int i = 0; i < 500; ++i) words += "w" + std::to_string(i) + " ";
  const std::string texts[] = {std::string(3000, '$'), std::string(5000, 'x'), words};
  for (const std::string& text : texts) {
    server.ClearRecords();
    connection.SendChat("12", text);
    std::string joined;
    const auto strip = [](std::string t) {
      std::erase(t, ' ');
      return t;
    };
    // The pieces wait their turns in the queue; a cut at a blank leaves the blank out.
    ASSERT_TRUE(server.WaitFor([&] {
      joined.clear();
      for (const std::string& command : server.Commands()) {
        if (command.rfind("toc_chat_send 12 \"", 0) != 0) continue;
        EXPECT_LE(command.size() + 1, 2048u);
        joined += support::TScriptedTocServer::Unquote(command.substr(17));
      }
      return strip(joined) == strip(text);
    }, 60000)) << text.substr(0, 10);
    EXPECT_GT(server.Commands().size(), 1u);
  }
  // Leaving a room drops what still waits for it.
  server.ClearRecords();
  connection.SendChat("12", std::string(6000, 'y'));
  connection.LeaveChat("12");
  ASSERT_TRUE(server.WaitForCommand("toc_chat_leave 12"));
  ASSERT_TRUE(session.Sync());
  EXPECT_LE(server.CommandsStartingWith("toc_chat_send").size(), 1u);
  EXPECT_TRUE(connection.WaitingIms() == 0);
}

}  // namespace
}  // namespace toctest
