// irssi against the gateway: run in a detached tmux session with a home of
// its own, typed into with send-keys, and read back from its logs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/clients/client_session.h"

namespace clienttest {
namespace {

std::string IrssiConfig(std::int32_t port, const std::string& logs) {
  return "servers = (\n"
         "  { address = \"127.0.0.1\"; chatnet = \"pelmo\"; port = \"" + std::to_string(port) + "\";\n"
         "    use_tls = \"no\"; tls_verify = \"no\"; autoconnect = \"yes\"; }\n"
         ");\n"
         "chatnets = { pelmo = { type = \"IRC\"; }; };\n"
         "settings = {\n"
         "  core = { real_name = \"Alice\"; user_name = \"alice\"; nick = \"alice\"; settings_autosave = \"no\"; };\n"
         "  \"fe-common/core\" = { autolog = \"yes\"; autolog_path = \"" + logs + "/$tag/$0.log\";\n"
         "    autolog_level = \"all\"; };\n"
         "};\n"
         // Every window's lines, the status window's among them.
         "logs = { \"" + logs + "/all.log\" = { auto_open = \"yes\"; level = \"ALL\"; }; };\n";
}

// A tmux server of its own (its socket in dir), so tests never meet each other's.
class TTmuxSession {
 public:
  TTmuxSession(const std::string& tmux, const std::string& dir) : FTmux(tmux), FDir(dir) {}
  ~TTmuxSession() { Run({"kill-server"}); }
  TTmuxSession(const TTmuxSession&) = delete;
  TTmuxSession& operator=(const TTmuxSession&) = delete;

  bool Start(const std::string& command) {
    return Run({"new-session", "-d", "-s", "irc", "-x", "200", "-y", "50", command});
  }
  void Type(const std::string& text) {
    Run({"send-keys", "-t", "irc", "-l", text});
    Run({"send-keys", "-t", "irc", "Enter"});
  }
  std::string Screen() {
    std::string screen;
    Run({"capture-pane", "-t", "irc", "-p"}, &screen);
    return screen;
  }

 private:
  bool Run(std::vector<std::string> args, std::string* output = nullptr) {
    // No user's tmux.conf: the session looks the same on every machine.
    args.insert(args.begin(), {FTmux, "-f", "/dev/null", "-S", FDir + "/tmux.sock"});
    // A UTF-8 locale, as on any desktop: irssi then sends and shows UTF-8.
    TChildProcess tmux(args, FDir + "/tmux.err", false, {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    if (!WaitUntil([&] { return !tmux.Running(); }, 10s)) return false;
    if (output != nullptr) *output = tmux.Output();
    return true;
  }

  std::string FTmux;
  std::string FDir;
};

TEST(IrssiClient, RegistersJoinsTheContactListSeesABuddyAndExchangesAMessage) {
  const std::string irssi = FindProgram("irssi");
  const std::string tmux = FindProgram("tmux");
  if (irssi.empty() || tmux.empty()) GTEST_SKIP() << "irssi or tmux is not installed";

  support::TTempDirectory dir("pelmo-client");
  ASSERT_FALSE(dir.Path().empty());
  TGatewayProcesses gateway(dir.Path(), "bob", PELMO_MESSENGER_PATH, "Charset=UTF-8\n");
  ASSERT_TRUE(gateway.Ready()) << gateway.Diagnostics();

  const std::string home = dir.Path() + "/irssi";
  const std::string logs = dir.Path() + "/logs";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(logs);
  WriteFile(home + "/config", IrssiConfig(gateway.IrcPort(), logs));

  TTmuxSession session(tmux, dir.Path());
  ASSERT_TRUE(session.Start(irssi + " --home=" + home));
  const auto channelLog = [&] { return ReadFilesNamed(logs, "#contact_list"); };
  const auto failure = [&] { return session.Screen() + gateway.Diagnostics(); };

  // Registered and joined: the channel shows the gateway's status as its topic.
  ASSERT_TRUE(WaitUntil([&] { return channelLog().find("Not connected to AIM") != std::string::npos; }, 30s))
      << failure();

  // irssi asks the channel's modes, its members and its bans by itself, and counts the join done once all are answered.
  ASSERT_TRUE(WaitUntil([&] { return LineWith(ReadFile(logs + "/all.log"), {"#CONTACT_LIST was synced"}); }, 30s))
      << failure() << ReadFile(logs + "/all.log");
  EXPECT_EQ(ReadFile(logs + "/all.log").find("chanquery abort"), std::string::npos) << ReadFile(logs + "/all.log");

  session.Type("/msg #CONTACT_LIST CONNECT alice secret");
  ASSERT_TRUE(WaitUntil([&] { return LineWith(channelLog(), {"bob-AIM", "has joined"}); }, 30s)) << failure();

  session.Type("/msg bob-AIM hello there");
  ASSERT_TRUE(WaitUntil([&] { return gateway.TocOutput().find("COMMAND toc_send_im bob \"hello there\"") !=
                                     std::string::npos; },
                        30s))
      << failure();
  // The scripted server answers with the same text, which arrives from bob-AIM.
  ASSERT_TRUE(WaitUntil([&] { return LineWith(ReadFilesNamed(logs, "bob-aim"), {"bob-AIM", "hello there"}); }, 30s))
      << failure() << ReadFilesNamed(logs, "bob-aim");

  // An accented letter, the euro sign and a smiley, typed in UTF-8, reach TOC in
  // Windows-1252 with the smiley as an entity; the echo comes back in UTF-8.
  const std::string typed = "caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\xBA";
  session.Type("/msg bob-AIM " + typed);
  ASSERT_TRUE(WaitUntil([&] { return gateway.TocOutput().find("COMMAND toc_send_im bob \"caf\\xE9 \\x80 &#9786;\"") !=
                                     std::string::npos; },
                        30s))
      << failure();
  ASSERT_TRUE(WaitUntil([&] { return LineWith(ReadFilesNamed(logs, "bob-aim"), {"bob-AIM", typed}); }, 30s))
      << failure() << ReadFilesNamed(logs, "bob-aim");

  // The buddy's WHOIS shows whole in the conversation's window, none of it elsewhere.
  session.Type("/whois bob-AIM");
  const auto queryLog = [&] { return ReadFilesNamed(logs, "bob-aim"); };
  ASSERT_TRUE(WaitUntil([&] { return LineWith(queryLog(), {"End of WHOIS"}); }, 30s)) << failure() << queryLog();
  EXPECT_TRUE(LineWith(queryLog(), {"bob-AIM", "[bob@aim.toc.gateway]"})) << queryLog();
  EXPECT_TRUE(LineWith(queryLog(), {"ircname", "AIM Buddy"})) << queryLog();
  EXPECT_TRUE(LineWith(queryLog(), {"server", "Connected via: INTERNET, and is currently here"})) << queryLog();
  EXPECT_TRUE(LineWith(queryLog(), {"idle", "signon"})) << queryLog();
  EXPECT_FALSE(LineWith(channelLog(), {"Connected via"})) << channelLog();
}

TEST(IrssiClient, JoinsAChatRoomSeesItsMembersTalksAndLeaves) {
  const std::string irssi = FindProgram("irssi");
  const std::string tmux = FindProgram("tmux");
  if (irssi.empty() || tmux.empty()) GTEST_SKIP() << "irssi or tmux is not installed";

  support::TTempDirectory dir("pelmo-client");
  ASSERT_FALSE(dir.Path().empty());
  TGatewayProcesses gateway(dir.Path(), "bob", PELMO_MESSENGER_PATH, "",
                            {"--room", "Retro Lounge:12:bob,Carol Ann"});
  ASSERT_TRUE(gateway.Ready()) << gateway.Diagnostics();

  const std::string home = dir.Path() + "/irssi";
  const std::string logs = dir.Path() + "/logs";
  std::filesystem::create_directories(home);
  WriteFile(home + "/config", IrssiConfig(gateway.IrcPort(), logs));

  TTmuxSession session(tmux, dir.Path());
  ASSERT_TRUE(session.Start(irssi + " --home=" + home));
  const auto roomLog = [&] { return ReadFilesNamed(logs, "#retro_lounge"); };
  const auto failure = [&] { return session.Screen() + gateway.Diagnostics(); };
  ASSERT_TRUE(WaitUntil([&] { return ReadFilesNamed(logs, "#contact_list").find("Not connected to AIM") !=
                                     std::string::npos; },
                        30s))
      << failure();
  session.Type("/msg #CONTACT_LIST CONNECT alice secret");
  ASSERT_TRUE(WaitUntil([&] { return LineWith(ReadFilesNamed(logs, "#contact_list"), {"bob-AIM", "has joined"}); },
                        30s))
      << failure();

  // irssi takes the names and the topic as a channel's.
  session.Type("/join #retro_lounge");
  ASSERT_TRUE(WaitUntil([&] { return LineWith(roomLog(), {"Total of 3 nicks"}); }, 30s)) << failure() << roomLog();
  EXPECT_TRUE(LineWith(roomLog(), {"Topic for #retro_lounge", "Retro Lounge"})) << roomLog();

  session.Type("hello room");
  ASSERT_TRUE(WaitUntil([&] { return gateway.TocOutput().find("COMMAND toc_chat_send 12 \"hello room\"") !=
                                     std::string::npos; },
                        30s))
      << failure();
  gateway.TocInput("send CHAT_IN:12:Carol Ann:F:<b>hi</b> alice");
  ASSERT_TRUE(WaitUntil([&] { return LineWith(roomLog(), {"CarolAnn-AIM", "hi alice"}); }, 30s)) << failure();
  // The server's echo of the user's own line is not shown twice.
  EXPECT_EQ(roomLog().find("hello room"), roomLog().rfind("hello room")) << roomLog();

  session.Type("/part #retro_lounge");
  ASSERT_TRUE(WaitUntil([&] { return gateway.TocOutput().find("COMMAND toc_chat_leave 12") != std::string::npos; },
                        30s))
      << failure();
  // The window goes once the gateway confirms the part.
  ASSERT_TRUE(WaitUntil([&] { return session.Screen().find("#retro_lounge") == std::string::npos; }, 30s))
      << failure();
}

}  // namespace
}  // namespace clienttest
