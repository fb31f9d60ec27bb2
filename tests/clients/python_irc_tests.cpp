// The Python "irc" library against the gateway: a small bot that must get its
// welcome, the server's features, the join, and a buddy's WHOIS.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/clients/client_session.h"

namespace clienttest {
namespace {

// The events the library raises, printed one a line; it exits 0 once it has quit.
constexpr char BotScript[] = R"(import sys
import irc.client

port = int(sys.argv[1])

def say(*words):
    print(*words, flush=True)

def on_welcome(connection, event):
    say("WELCOME", event.target)

def on_featurelist(connection, event):
    features = connection.features
    say("FEATURES", getattr(features, "network", None), getattr(features, "nicklen", None),
        getattr(features, "chantypes", None))

def on_join(connection, event):
    say("JOIN", event.source.nick, event.target)
    if event.source.nick == "bob-AIM":
        connection.whois(["bob-AIM"])

def on_endofnames(connection, event):
    say("NAMES-END", event.arguments[0])
    connection.privmsg("#CONTACT_LIST", "CONNECT alice secret")

def on_whoisuser(connection, event):
    say("WHOIS-USER", event.arguments[0])

def on_endofwhois(connection, event):
    say("WHOIS-END", event.arguments[0])
    connection.quit("bye")

def on_disconnect(connection, event):
    sys.exit(0)

client = irc.client.IRC()
connection = client.server().connect("127.0.0.1", port, "alice", username="alice", ircname="Alice")
for name in ["welcome", "featurelist", "join", "endofnames", "whoisuser", "endofwhois", "disconnect"]:
    connection.add_global_handler(name, globals()["on_" + name])
client.process_forever()
)";

// A Python that has the library: Debian's package is for the system's own.
std::string PythonWithIrc(const std::string& dir) {
  std::vector<std::string> candidates = {"/usr/bin/python3", FindProgram("python3")};
  for (const std::string& python : candidates) {
    if (python.empty()) continue;
    TChildProcess probe({python, "-I", "-c", "import irc.client"}, dir + "/probe.err");
    if (!probe.Started() || !WaitUntil([&] { return !probe.Running(); }, 30s)) continue;
    if (probe.ExitCode() == 0) return python;
  }
  return "";
}

TEST(PythonIrcClient, GetsItsWelcomeTheFeaturesTheJoinAndAWhoisInOnePiece) {
  support::TTempDirectory dir("pelmo-client");
  ASSERT_FALSE(dir.Path().empty());
  const std::string python = PythonWithIrc(dir.Path());
  if (python.empty()) GTEST_SKIP() << "python3 with the irc module is not installed";

  TGatewayProcesses gateway(dir.Path(), "bob");
  ASSERT_TRUE(gateway.Ready()) << gateway.Diagnostics();
  const std::string script = dir.Path() + "/bot.py";
  WriteFile(script, BotScript);
  // Isolated: neither the environment nor the working directory adds modules.
  TChildProcess bot({python, "-I", script, std::to_string(gateway.IrcPort())}, dir.Path() + "/bot.err");
  ASSERT_TRUE(bot.Started());
  const auto failure = [&] { return bot.Output() + ReadFile(dir.Path() + "/bot.err") + gateway.Diagnostics(); };
  ASSERT_TRUE(WaitUntil([&] { return !bot.Running(); }, 30s)) << failure();
  EXPECT_EQ(bot.ExitCode(), 0) << failure();
  const std::string& output = bot.Output();
  EXPECT_TRUE(LineWith(output, {"WELCOME alice"})) << failure();
  EXPECT_TRUE(LineWith(output, {"FEATURES PelmoTOC 30 #"})) << failure();
  EXPECT_TRUE(LineWith(output, {"JOIN alice #CONTACT_LIST"})) << failure();
  EXPECT_TRUE(LineWith(output, {"NAMES-END #CONTACT_LIST"})) << failure();
  // Signed on, the buddy joins; its WHOIS names the nick asked for from start to end.
  EXPECT_TRUE(LineWith(output, {"JOIN bob-AIM #CONTACT_LIST"})) << failure();
  EXPECT_TRUE(LineWith(output, {"WHOIS-USER bob-AIM"})) << failure();
  EXPECT_TRUE(LineWith(output, {"WHOIS-END bob-AIM"})) << failure();
}

}  // namespace
}  // namespace clienttest
