// Chat rooms as channels, end to end: the IRC client, the gateway and the
// scripted TOC server serving rooms on loopback.

#include <string>
#include <vector>

#include "state/strings.h"
#include "tests/irc/gateway_fixture.h"
#include "tests/support/gateway_objects.h"

namespace irctest {
namespace {

constexpr char Lounge[] = "#retro_lounge";

std::string UserJoin(const std::string& channel) { return std::string(":") + Nick + "!user@localhost JOIN " + channel; }
std::string UserPart(const std::string& channel) { return std::string(":") + Nick + "!user@localhost PART " + channel; }
std::string Numeric(const std::string& code, const std::string& text) {
  return ":PelmoTOC " + code + " " + Nick + " " + text;
}
std::string MemberLine(const std::string& nick, const std::string& rest) { return BuddyPrefix(nick) + " " + rest; }

class ChatRoomTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    Toc->AddChatRoom("Retro Lounge", "12", {"bob", "Carol Ann"});
    Toc->AddChatRoom("Pixel Den", "34", {"bob"});
  }

  // Signed on and in the lounge, every line so far forgotten.
  void InLounge() {
    ConnectClient();
    SignOn();
    Say({std::string("JOIN ") + Lounge});
    ASSERT_TRUE(Client->WaitForLine(Numeric("366", std::string(Lounge) + " :End of /NAMES list")));
    Client->ClearLines();
    Toc->ClearRecords();
  }
};

TEST_F(ChatRoomTest, TwoAimUsersAndTheGatewayMeetInARoom) {
  ConnectClient();
  SignOn();

  Say({"JOIN #retro_lounge"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_join"), (std::vector<std::string>{"toc_chat_join 4 \"retro lounge\""}));
  ASSERT_TRUE(Client->WaitForLine(Numeric("366", "#retro_lounge :End of /NAMES list")));
  // Both members are seen; the user's own name in the room's list is the user.
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 UserJoin(Lounge),
                                 Numeric("332", "#retro_lounge :Retro Lounge"),
                                 Numeric("353", "= #retro_lounge :alice bob-AIM CarolAnn-AIM"),
                                 Numeric("366", "#retro_lounge :End of /NAMES list"),
                             }));
  Client->ClearLines();

  // Messages both ways; the server's echo of the user's own is not shown again.
  Toc->SendChatIn("12", "Carol Ann", false, "<HTML><B>hi</B> there<BR>all</HTML>");
  ASSERT_TRUE(Client->WaitForLine(MemberLine("CarolAnn", "PRIVMSG #retro_lounge :all")));
  Say({"PRIVMSG #retro_lounge :hello (all)"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_send"),
            (std::vector<std::string>{"toc_chat_send 12 \"hello \\(all\\)\""}));
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 MemberLine("CarolAnn", "PRIVMSG #retro_lounge :hi there"),
                                 MemberLine("CarolAnn", "PRIVMSG #retro_lounge :all"),
                             }));
  Client->ClearLines();

  // An invitation arrives as an INVITE, and joining its channel accepts it.
  Toc->SendChatInvite("Pixel Den", "34", "bob", "come over");
  ASSERT_TRUE(Client->WaitForLine(MemberLine("bob", "INVITE alice :#Pixel_Den")));
  EXPECT_TRUE(Client->WaitForLineContaining("bob invites you to the chat room \"Pixel Den\": come over"));
  Say({"JOIN #Pixel_Den"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_accept"), (std::vector<std::string>{"toc_chat_accept 34"}));
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_join").size() == 1);
  ASSERT_TRUE(Client->WaitForLine(Numeric("353", "= #Pixel_Den :alice bob-AIM")));
  EXPECT_TRUE(Client->HasLine(UserJoin("#Pixel_Den")));

  // A member leaves; then the user leaves, and the channel parts once the server says so.
  Toc->SendChatUpdateBuddy("12", false, {"Carol Ann"});
  ASSERT_TRUE(Client->WaitForLine(MemberLine("CarolAnn", "PART #retro_lounge")));
  Toc->SendChatUpdateBuddy("12", true, {"dave"});
  ASSERT_TRUE(Client->WaitForLine(MemberLine("dave", "JOIN #retro_lounge")));
  Say({"PART #retro_lounge :bye"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_leave"), (std::vector<std::string>{"toc_chat_leave 12"}));
  ASSERT_TRUE(Client->WaitForLine(UserPart(Lounge)));
  EXPECT_EQ(Toc->JoinedChatRooms(), (std::vector<std::string>{"34"}));
  Client->ClearLines();
  Say({"PRIVMSG #retro_lounge :anyone?"});
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{Numeric("442", "#retro_lounge :You're not on that channel")}));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_send").size(), 1u);
}

TEST_F(ChatRoomTest, ARoomNamedLikeTheContactListGetsAChannelOfItsOwn) {
  Toc->AddChatRoom("contact list", "82", {"carol"});
  ConnectClient();
  SignOn();
  // A room the server puts the user into unasked.
  Toc->SendChatJoin("81", "CONTACT LIST");
  Toc->SendChatUpdateBuddy("81", true, {"bob"});
  ASSERT_TRUE(Client->WaitForLine(Numeric("366", "#CONTACT_LIST_ :End of /NAMES list")));
  Toc->SendChatIn("81", "bob", false, "hi");
  ASSERT_TRUE(Client->WaitForLine(MemberLine("bob", "PRIVMSG #CONTACT_LIST_ :hi")));
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 UserJoin("#CONTACT_LIST_"),
                                 Numeric("332", "#CONTACT_LIST_ :CONTACT LIST"),
                                 Numeric("353", "= #CONTACT_LIST_ :alice bob-AIM"),
                                 Numeric("366", "#CONTACT_LIST_ :End of /NAMES list"),
                                 MemberLine("bob", "PRIVMSG #CONTACT_LIST_ :hi"),
                             }));
  // The gateway's channel is still the gateway's, in any case.
  Client->ClearLines();
  Say({"NAMES #contact_list", "PRIVMSG #Contact_List :HELP"});
  ASSERT_GE(Client->Lines().size(), 3u);
  EXPECT_EQ(Client->Lines()[0], Numeric("353", "@ #contact_list :@alice @PelmoTOC"));
  EXPECT_EQ(Client->Lines()[2], Notice("To hold a conversation double click on the name and open a query window."));

  // An invitation names the room's own channel, and joining it accepts.
  Toc->SendChatLeft("81");
  ASSERT_TRUE(Client->WaitForLine(UserPart("#CONTACT_LIST_")));
  Client->ClearLines();
  Toc->SendChatInvite("contact list", "82", "bob", "here");
  ASSERT_TRUE(Client->WaitForLine(MemberLine("bob", "INVITE alice :#contact_list_")));
  EXPECT_TRUE(Client->WaitForLineContaining(". Type /JOIN #contact_list_ to accept."));
  Say({"JOIN #contact_list_"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_accept"), (std::vector<std::string>{"toc_chat_accept 82"}));
  ASSERT_TRUE(Client->WaitForLine(Numeric("353", "= #contact_list_ :alice carol-AIM")));

  // The user may ask for such a room by its channel, and the room of an underscore is another.
  Say({"JOIN #Contact_list_"});
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_join").empty());
  Toc->ClearRecords();
  Say({"PART #contact_list_", "JOIN #CONTACT_LIST__"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_join"),
            (std::vector<std::string>{"toc_chat_join 4 \"CONTACT LIST  \""}));
  ASSERT_TRUE(Client->WaitForLine(Numeric("366", "#CONTACT_LIST__ :End of /NAMES list")));
  for (const std::string& line : Client->Lines()) {
    const std::string end = line.substr(line.size() > 19 ? line.size() - 19 : 0);
    EXPECT_NE(state::UpperCase(end), " JOIN #CONTACT_LIST") << line;
  }
}

TEST_F(ChatRoomTest, ARoomNameWithALineBreakBreaksNoLineAndTheRoomStaysUsable) {
  Toc->AddChatRoom("Late\r\nNight Talk", "56", {"bob"});
  ConnectClient();
  SignOn();
  Toc->SendChatInvite("Late\r\nNight Talk", "56", "bob", "come");
  ASSERT_TRUE(Client->WaitForLine(MemberLine("bob", "INVITE alice :#LateNight_Talk")));
  Say({"JOIN #LateNight_Talk"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_accept"), (std::vector<std::string>{"toc_chat_accept 56"}));
  ASSERT_TRUE(Client->WaitForLine(Numeric("366", "#LateNight_Talk :End of /NAMES list")));
  Toc->SendChatIn("56", "bob", false, "evening");
  ASSERT_TRUE(Client->WaitForLine(MemberLine("bob", "PRIVMSG #LateNight_Talk :evening")));
  Say({"PRIVMSG #LateNight_Talk :hello", "TOPIC #LateNight_Talk", "PART #LateNight_Talk"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_send"), (std::vector<std::string>{"toc_chat_send 56 \"hello\""}));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_leave"), (std::vector<std::string>{"toc_chat_leave 56"}));
  ASSERT_TRUE(Client->WaitForLine(UserPart("#LateNight_Talk")));
  EXPECT_TRUE(Client->HasLine(Numeric("332", "#LateNight_Talk :LateNight Talk")));
  // Every line the client got is one whole line from the gateway: none begins
  // with what followed the break.
  for (const std::string& line : Client->Lines()) {
    EXPECT_EQ(line.front(), ':') << line;
    EXPECT_EQ(line.find("\r"), std::string::npos) << line;
  }
}

TEST_F(ChatRoomTest, JoinsThatDoNotComeAbout) {
  ConnectClient();
  // Not signed on: one notice, nothing sent.
  Say({"JOIN #retro_lounge"});
  EXPECT_EQ(Client->Lines(),
            (std::vector<std::string>{Notice("Not connected to AIM: sign on before joining #retro_lounge")}));
  SignOn();
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_join").empty());

  // A room the server refuses: its error, and the JOIN fails.
  Say({"JOIN #No_Such_Room,#CONTACT_LIST,nohash"});
  ASSERT_TRUE(Client->WaitForLine(Numeric("403", "#No_Such_Room :Chat room unavailable")));
  EXPECT_TRUE(Client->HasLine(Notice("TOC Error: [ERROR: 950:No Such Room] Chat in channel is unavailable.")));
  EXPECT_TRUE(Client->HasLine(Numeric("403", "nohash :No such channel")));
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_join"),
            (std::vector<std::string>{"toc_chat_join 4 \"No Such Room\""}));
  EXPECT_EQ(Client->CountContaining("JOIN"), 0u);

  // The refused room holds nothing: the channel is not the client's, and a
  // new JOIN asks the server again.
  Client->ClearLines();
  Say({"PRIVMSG #No_Such_Room :hello", "TOPIC #No_Such_Room", "INVITE bob-AIM #No_Such_Room",
       "PART #No_Such_Room", "NAMES #No_Such_Room", "WHO #No_Such_Room"});
  const std::string notOn = "#No_Such_Room :You're not on that channel";
  EXPECT_EQ(Client->Lines(), (std::vector<std::string>{
                                 Numeric("442", notOn), Numeric("442", notOn), Numeric("442", notOn),
                                 Numeric("442", notOn), Numeric("366", "#No_Such_Room :End of /NAMES list"),
                                 Numeric("315", "#No_Such_Room :End of /WHO list")}));
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_send").empty());
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_invite").empty());
  EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_leave").empty());
  Say({"JOIN #No_Such_Room"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_join").size(), 2u);
}

TEST_F(ChatRoomTest, TheRoomAnswersNamesWhoAndTopicFromItsMembers) {
  InLounge();
  Say({"NAMES #Retro_Lounge", "WHO #retro_lounge", "TOPIC #retro_lounge", "TOPIC #retro_lounge :new topic",
       "MODE #retro_lounge b", "MODE #retro_lounge +m", "LIST #retro_lounge,#nowhere"});
  EXPECT_EQ(Client->Lines(),
            (std::vector<std::string>{
                Numeric("353", "= #Retro_Lounge :alice bob-AIM CarolAnn-AIM"),
                Numeric("366", "#Retro_Lounge :End of /NAMES list"),
                Numeric("352", "#retro_lounge user localhost PelmoTOC alice H :0 alice"),
                Numeric("352", "#retro_lounge bob aim.toc.gateway PelmoTOC bob-AIM H :0 AIM Buddy"),
                Numeric("352", "#retro_lounge CarolAnn aim.toc.gateway PelmoTOC CarolAnn-AIM H :0 AIM Buddy"),
                Numeric("315", "#retro_lounge :End of /WHO list"),
                Numeric("332", "#retro_lounge :Retro Lounge"),
                Numeric("482", "#retro_lounge :The topic of a room is its name"),
                Numeric("368", "#retro_lounge :End of channel ban list"),
                Numeric("482", "#retro_lounge :Channel modes cannot be changed"),
                Numeric("321", "Channel :Users  Name"),
                Numeric("322", "#retro_lounge 3 :Retro Lounge"),
                Numeric("323", ":End of /LIST"),
            }));
  Client->ClearLines();
  Say({"MODE #Retro_Lounge"});
  ASSERT_EQ(Client->Lines().size(), 2u);
  EXPECT_EQ(Client->Lines()[0], Numeric("324", "#Retro_Lounge +nt"));
  EXPECT_EQ(Client->Lines()[1].rfind(Numeric("329", "#Retro_Lounge 1"), 0), 0u) << Client->Lines()[1];
  // A JOIN of "#CONTACT_LIST", where the client always is, changes nothing.
  Client->ClearLines();
  Say({"JOIN #CONTACT_LIST", "JOIN #contact_list"});
  EXPECT_TRUE(Client->Lines().empty());
}

TEST_F(ChatRoomTest, ActionsWhispersAndInvitationsFromTheUser) {
  InLounge();
  Say({"PRIVMSG #retro_lounge :\001ACTION waves\001", "INVITE CarolAnn-AIM #retro_lounge",
       "INVITE dave #retro_lounge"});
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_send"), (std::vector<std::string>{"toc_chat_send 12 \"/me waves\""}));
  // A member's nick names the member's own screen name; another nick is taken as a name.
  EXPECT_EQ(Toc->CommandsStartingWith("toc_chat_invite"),
            (std::vector<std::string>{"toc_chat_invite 12 \"\" carolann", "toc_chat_invite 12 \"\" dave"}));
  EXPECT_TRUE(Client->HasLine(Numeric("341", "CarolAnn-AIM #retro_lounge")));

  Client->ClearLines();
  Toc->SendChatIn("12", "bob", false, "/me grins");
  Toc->SendChatIn("12", "bob", true, "psst");
  ASSERT_TRUE(Client->WaitForLine(BuddyPrivmsg("bob", "(whisper in #retro_lounge) psst")));
  EXPECT_EQ(Client->Lines().front(), MemberLine("bob", "PRIVMSG #retro_lounge :\001ACTION grins\001"));
}

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// What the room got: every "toc_chat_send 12" text unquoted, in order.
std::vector<std::string> RoomTexts(const support::TScriptedTocServer& server) {
  std::vector<std::string> texts;
  for (const std::string& send : server.CommandsStartingWith("toc_chat_send 12 ")) {
    EXPECT_LE(send.size() + 1, 2048u);
    texts.push_back(support::TScriptedTocServer::Unquote(send.substr(17)));
  }
  return texts;
}

TEST_F(ChatRoomTest, ALineOverTheLengthLimitIsSentInPiecesUnderTheRateLimit) {
  InLounge();
  std::string text;
  for (int i = 0; i < 400; ++i) text += "word{" + std::to_string(i) + "} ";
  Say({"PRIVMSG #retro_lounge :" + text});
  // The pieces go one by one as the rate limit lets them; the cuts fall on blanks.
  std::string joined;
  ASSERT_TRUE(Toc->WaitFor([&] {
    joined.clear();
    for (const std::string& piece : RoomTexts(*Toc)) joined += piece;
    return WithoutBlanks(joined) == WithoutBlanks(text);
  }, 60000)) << joined;
  EXPECT_GT(RoomTexts(*Toc).size(), 1u);
  EXPECT_EQ(Toc->RateLimitErrors(), 0);
  // The echoes of every piece are the user's own: none is shown.
  ASSERT_TRUE(Client->Sync());
  EXPECT_EQ(Client->CountContaining("PRIVMSG #retro_lounge"), 0u);
}

TEST_F(ChatRoomTest, ABurstOfLinesWaitsForTheRateLimitAndTravelsJoined) {
  InLounge();
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("PRIVMSG #retro_lounge :line " + std::to_string(i));
  Say(lines);
  std::string joined;
  ASSERT_TRUE(Toc->WaitFor([&] {
    joined.clear();
    for (const std::string& piece : RoomTexts(*Toc)) joined += (joined.empty() ? "" : "<BR>") + piece;
    return joined.find("line 12") != std::string::npos;
  }, 60000)) << joined;
  std::string expected = "line 1";
  for (int i = 2; i <= 12; ++i) expected += "<BR>line " + std::to_string(i);
  EXPECT_EQ(joined, expected);
  EXPECT_LT(RoomTexts(*Toc).size(), 12u);
  EXPECT_EQ(Toc->RateLimitErrors(), 0);
}

TEST_F(ChatRoomTest, EverySignOffPartsEveryRoomAndTheNextSignOnJoinsNone) {
  const char* endings[] = {"DISCONNECT", "connection lost"};
  for (const std::string ending : endings) {
    InLounge();
    Say({"JOIN #pixel_den"});
    ASSERT_TRUE(Client->WaitForLine(Numeric("366", "#pixel_den :End of /NAMES list")));
    if (ending == "DISCONNECT") {
      Say({"PRIVMSG #CONTACT_LIST :DISCONNECT"});
    } else {
      Toc->CloseConnection();
    }
    ASSERT_TRUE(Client->WaitForLine(UserPart("#pixel_den"))) << ending;
    EXPECT_TRUE(Client->HasLine(UserPart(Lounge))) << ending;
    EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat_leave").empty()) << ending;

    Client->ClearLines();
    Toc->ClearRecords();
    Toc->WaitForDisconnect();
    SignOn();
    EXPECT_TRUE(Toc->CommandsStartingWith("toc_chat").empty()) << ending;
    EXPECT_EQ(Client->CountContaining("JOIN #"), 0u) << ending;
    Say({"PRIVMSG #CONTACT_LIST :DISCONNECT"});
    ASSERT_TRUE(Toc->WaitForDisconnect());
    Client->Close();
    ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
    Client = std::make_unique<support::TIrcTestClient>();
  }
}

TEST_F(ChatRoomTest, WhileNoClientIsConnectedTheRoomsMessagesWaitForTheNextOne) {
  InLounge();
  Client->Close();
  ASSERT_TRUE(Gateway->RunUntil([] { return !support::Irc().ClientConnected(); }));
  Toc->SendChatIn("12", "bob", false, "still there?");
  Toc->SendChatUpdateBuddy("12", true, {"dave"});
  Toc->SendChatUpdateBuddy("12", false, {"Carol Ann"});
  ASSERT_TRUE(Gateway->RunUntil([] { return support::Irc().Playback().Count() == 1; }));

  Client = std::make_unique<support::TIrcTestClient>();
  ConnectClient("");
  ASSERT_TRUE(Client->Register(Nick));
  // The room's channel again, its members as they are now, then the message, stamped.
  const std::int32_t join = Client->IndexOf(UserJoin(Lounge));
  const std::int32_t names = Client->IndexOf(Numeric("353", "= #retro_lounge :alice bob-AIM dave-AIM"));
  std::int32_t message = -1;
  for (std::size_t i = 0; i < Client->Lines().size(); ++i) {
    if (WithoutStampTimes(Client->Lines()[i]) == MemberLine("bob", "PRIVMSG #retro_lounge :still there? [Recvd:T]")) {
      message = static_cast<std::int32_t>(i);
    }
  }
  ASSERT_GE(join, 0);
  EXPECT_GT(names, join);
  EXPECT_GT(message, names);
  EXPECT_EQ(Client->CountContaining("PART #retro_lounge"), 0u);
  EXPECT_EQ(Client->CountContaining("dave-AIM!dave@aim.toc.gateway JOIN"), 0u);

  // A PART of "#CONTACT_LIST" rejoins that channel alone.
  Client->ClearLines();
  Say({"PART #CONTACT_LIST"});
  EXPECT_EQ(Client->CountContaining("JOIN #retro_lounge"), 0u);
}

}  // namespace
}  // namespace irctest
