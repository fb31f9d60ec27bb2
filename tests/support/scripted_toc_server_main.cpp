// scripted-toc-server: the scripted TOC server as a program, for tests that run
// real IRC clients against pelmo-messenger.
//
// Usage: scripted-toc-server [--buddy NAME]... [--class CLASS] [--nick NAME] [--no-echo]
//                            [--room NAME:ID:MEMBER,MEMBER...]... [--port-file PATH] [--port N]
//
// It listens on port N (a restarted server takes its old port so), else on a free port, and prints "PORT <n>" as its first line on standard
// output (and writes the number to PATH with --port-file). When the gateway has
// signed on ("toc_signon"), it sends SIGN_ON, a CONFIG that lists every --buddy,
// NICK with --nick (none without it, as today's servers do), and for each buddy
// UPDATE_BUDDY NAME online with the user class CLASS (default " O"); each buddy
// stays online for the server's own answers (a warning, a status asked). Every
// "toc_send_im NAME TEXT" is answered with "IM_IN:NAME:F:" + TEXT unquoted,
// unless --no-echo. Each --room is a chat room the server serves (see
// TScriptedTocServer::AddChatRoom); a join of any other room is refused.
//
// Standard output, one line per event: "CONNECTED", "COMMAND <text>" for each TOC
// command (its NUL removed; bytes outside 32..126 as \xNN), "DISCONNECTED".
//
// Standard input, one command per line (\n, \r, \t, \\ and \xNN are unescaped):
//   send <message>    a data frame carrying <message>, e.g. "send NICK:Bob"
//   im <name> <html>  an IM_IN from <name>
//   signoff           a FLAP sign-off frame
//   close | reset     ends the connection with FIN or with RST
//   quit              ends the program (so do SIGINT and SIGTERM)

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/message_loop.h"
#include "tests/support/scripted_toc_server.h"

namespace {

constexpr char SignonTime[] = "1700000000";

struct TOptions {
  std::vector<std::string> Buddies;
  std::string UserClass = " O";
  std::string Nick;
  bool Echo = true;
  std::string PortFile;
  std::int32_t Port = 0;
  struct TRoom {
    std::string Name;
    std::string Id;
    std::vector<std::string> Members;
  };
  std::vector<TRoom> Rooms;
};

// "NAME:ID:MEMBER,MEMBER...": the members may be left out.
bool ParseRoom(const std::string& text, TOptions::TRoom& room) {
  const std::size_t first = text.find(':');
  if (first == std::string::npos || first == 0) return false;
  const std::size_t second = text.find(':', first + 1);
  room.Name = text.substr(0, first);
  room.Id = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (room.Id.empty()) return false;
  if (second == std::string::npos) return true;
  const std::string members = text.substr(second + 1);
  for (std::size_t start = 0; start < members.size();) {
    std::size_t comma = members.find(',', start);
    if (comma == std::string::npos) comma = members.size();
    if (comma > start) room.Members.push_back(members.substr(start, comma - start));
    start = comma + 1;
  }
  return true;
}

void Say(const std::string& line) { std::cout << line << std::endl; }

std::string Escaped(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto value = static_cast<unsigned char>(c);
    if (value >= 32 && value <= 126) {
      text.push_back(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", value);
      text += hex;
    }
  }
  return text;
}

std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      bytes.push_back(text[i]);
      continue;
    }
    const char next = text[++i];
    if (next == 'n') {
      bytes.push_back('\n');
    } else if (next == 'r') {
      bytes.push_back('\r');
    } else if (next == 't') {
      bytes.push_back('\t');
    } else if (next == 'x' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      bytes.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(next);
    }
  }
  return bytes;
}

bool ParseOptions(int argc, char** argv, TOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--buddy" && hasValue) {
      options.Buddies.push_back(argv[++i]);
    } else if (option == "--class" && hasValue) {
      options.UserClass = argv[++i];
    } else if (option == "--nick" && hasValue) {
      options.Nick = argv[++i];
    } else if (option == "--port-file" && hasValue) {
      options.PortFile = argv[++i];
    } else if (option == "--port" && hasValue) {
      options.Port = std::atoi(argv[++i]);
    } else if (option == "--no-echo") {
      options.Echo = false;
    } else if (TOptions::TRoom room; option == "--room" && hasValue && ParseRoom(argv[i + 1], room)) {
      options.Rooms.push_back(room);
      ++i;
    } else {
      std::cerr << "usage: scripted-toc-server [--buddy NAME]... [--class CLASS] [--nick NAME] [--no-echo]"
                   " [--room NAME:ID:MEMBER,MEMBER...]... [--port-file PATH] [--port N]\n";
      return false;
    }
  }
  return true;
}

void SignOnScript(support::TScriptedTocServer& server, const TOptions& options) {
  server.SendSignOn();
  std::string config = "m 1\ng Buddies\n";
  for (const std::string& buddy : options.Buddies) config += "b " + buddy + "\n";
  server.SendConfig(config);
  if (!options.Nick.empty()) server.SendNick(options.Nick);
  for (const std::string& buddy : options.Buddies) server.SendUpdateBuddy(buddy, true, SignonTime, options.UserClass);
}

void RunInputLine(support::TScriptedTocServer& server, const std::string& line) {
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : Unescaped(line.substr(blank + 1));
  if (word == "send") {
    server.SendMessage(rest);
  } else if (word == "im") {
    const std::size_t split = rest.find(' ');
    server.SendImIn(rest.substr(0, split), false, split == std::string::npos ? "" : rest.substr(split + 1));
  } else if (word == "signoff") {
    server.SendSignoffFrame();
  } else if (word == "close") {
    server.CloseConnection();
  } else if (word == "reset") {
    server.ResetConnection();
  } else if (word == "quit") {
    platform::Quit();
  } else if (!word.empty()) {
    std::cerr << "unknown command: " << word << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) return 2;

  support::TScriptedTocServer server(true, options.Port);
  for (const std::string& buddy : options.Buddies) server.SetBuddyOnline(buddy, SignonTime, options.UserClass);
  server.EchoInstantMessages(options.Echo);
  for (const TOptions::TRoom& room : options.Rooms) server.AddChatRoom(room.Name, room.Id, room.Members);
  server.OnCommand = [&](const std::string& command) {
    Say("COMMAND " + Escaped(command));
    if (command.rfind("toc_signon", 0) == 0) SignOnScript(server, options);
  };

  Say("PORT " + std::to_string(server.Port()));
  if (!options.PortFile.empty()) std::ofstream(options.PortFile) << server.Port() << "\n";

  platform::QuitOnSignals();
  if (platform::StandardInputKind() != platform::TInputKind::None) {
    platform::WatchStandardInput([&](const std::string& line) { RunInputLine(server, line); }, [] {});
  }

  server.OnOpened = [] { Say("CONNECTED"); };
  server.OnClosed = [] { Say("DISCONNECTED"); };
  platform::Run();
  platform::UnwatchStandardInput();
  return 0;
}
