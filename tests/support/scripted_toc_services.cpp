// The scripted TOC server's answers to the user's services: profiles (a
// GOTO_URL, then the page over HTTP on the same port), status questions,
// warnings, the user's own info and the stored configuration.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scripted_toc_server.h"
#include "tests/support/scripted_toc_words.h"

namespace support {

namespace {

constexpr char GetInfoCommand[] = "toc_get_info ";
constexpr char GetStatusCommand[] = "toc_get_status ";
constexpr char EvilCommand[] = "toc_evil ";
constexpr char SetInfoCommand[] = "toc_set_info ";
constexpr char SetConfigCommand[] = "toc_set_config ";
constexpr char InfoPath[] = "/info?user=";

bool Starts(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string After(const std::string& text, const char* prefix) {
  return text.substr(std::char_traits<char>::length(prefix));
}

}  // namespace

void TScriptedTocServer::SetProfile(const std::string& name, const std::string& html) {
  FProfiles.emplace_back(ServerNormalName(name), html);
}

std::int32_t TScriptedTocServer::WarningLevel(const std::string& name) const {
  for (const auto& [user, level] : FWarnings) {
    if (user == ServerNormalName(name)) return level;
  }
  return 0;
}

void TScriptedTocServer::ServiceCommand(const std::string& command) {
  if (Starts(command, GetInfoCommand) && FAnswerProfiles) {
    // The window's name first; the URL is the server's own, relative to it.
    SendMessage("GOTO_URL:TIC:info?user=" + ServerNormalName(After(command, GetInfoCommand)));
  } else if (Starts(command, GetStatusCommand) && FAnswerStatus) {
    const std::string name = After(command, GetStatusCommand);
    for (const auto& buddy : FOnlineBuddies) {
      if (ServerNormalName(buddy[0]) != ServerNormalName(name)) continue;
      SendUpdateBuddy(buddy[0], true, buddy[1], buddy[2], std::to_string(WarningLevel(name)));
      return;
    }
    SendError("901", name);
  } else if (Starts(command, EvilCommand)) {
    const std::vector<std::string> words = CommandWords(After(command, EvilCommand));
    if (words.size() != 2) return;
    for (const auto& buddy : FOnlineBuddies) {
      if (ServerNormalName(buddy[0]) != ServerNormalName(words[0])) continue;
      const std::string normal = ServerNormalName(words[0]);
      auto at = std::find_if(FWarnings.begin(), FWarnings.end(), [&](const auto& w) { return w.first == normal; });
      if (at == FWarnings.end()) at = FWarnings.insert(FWarnings.end(), {normal, 0});
      at->second += words[1] == "anon" ? 3 : 10;
      if (HasBuddy(normal)) SendUpdateBuddy(buddy[0], true, buddy[1], buddy[2], std::to_string(at->second));
      return;
    }
    SendError("902", words[0]);
  } else if (Starts(command, SetInfoCommand)) {
    FInfo = Unquote(After(command, SetInfoCommand));
  } else if (Starts(command, SetConfigCommand)) {
    FStoredConfig = Unquote(After(command, SetConfigCommand));
  }
}

bool TScriptedTocServer::HttpRead(platform::TServerClientSocket& client, const std::string& bytes) {
  const auto peer = std::find_if(FHttpPeers.begin(), FHttpPeers.end(),
                                 [&client](const THttpPeer& p) { return p.Socket.get() == &client; });
  if (peer == FHttpPeers.end()) return false;
  peer->Input += bytes;
  if (!Starts(peer->Input, "GET ") && peer->Input.size() >= 4) {
    // A second TOC session, or anything else: refused.
    const auto socket = peer->Socket;
    FHttpPeers.erase(peer);
    socket->Close();
    return true;
  }
  const std::size_t end = peer->Input.find("\r\n\r\n");
  if (end == std::string::npos) return true;
  const std::string request = peer->Input.substr(0, end);
  FHttpRequests.push_back(request);
  if (FHttpSilent) return true;
  const auto socket = peer->Socket;
  FHttpPeers.erase(peer);
  AnswerHttp(*socket, request);
  socket->Close();
  return true;
}

void TScriptedTocServer::AnswerHttp(platform::TServerClientSocket& client, const std::string& request) {
  if (FHttpRaw) {
    client.SendText(FHttpAnswer);
    return;
  }
  const std::string line = request.substr(0, request.find("\r\n"));
  const std::size_t at = line.find(InfoPath);
  if (at == std::string::npos) {
    client.SendText("HTTP/1.0 404 Not Found\r\n\r\n");
    return;
  }
  const std::string name = line.substr(at + sizeof InfoPath - 1, line.find(' ', at) - at - (sizeof InfoPath - 1));
  std::string profile;
  for (const auto& [user, html] : FProfiles) {
    if (user == name) profile = html;
  }
  client.SendText("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<HTML><BODY>Username : <B>" + name +
                  "</B><BR><HR>" + profile + "</BODY></HTML>");
}

}  // namespace support
