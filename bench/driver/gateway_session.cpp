#include "gateway_session.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace bench {

namespace {

constexpr char Buddy[] = "bob";
constexpr int AnswerMs = 20000;
// How long the host may take from its start to its listener, and how often
// it is started again when its port was taken meanwhile.
constexpr int ListenWaitMs = 10000;
constexpr int StartAttempts = 3;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TGatewaySession::TGatewaySession(const std::string& binDir, const std::string& workDir) : FBinDir(binDir) {
  static int sessions = 0;
  FDirectory = workDir + "/gateway" + std::to_string(++sessions);
  const std::string mkdir = "mkdir -p " + FDirectory;
  if (std::system(mkdir.c_str()) != 0) throw EWireError{"cannot make " + FDirectory};
  FTocListener = ListenLoopback(FTocPort);
  Start();
}

void TGatewaySession::Start() {
  FIrcPort = FreeLoopbackPort();
  WriteFile(FDirectory + "/PELMOTOC.INI", "[Settings]\nEdit1=127.0.0.1\nEdit2=" + std::to_string(FTocPort) +
                                              "\nEdit3=" + std::to_string(FIrcPort) +
                                              "\nCheckbox1=1\nCheckbox2=0\n");
  // A log of an earlier start must not speak for this one.
  std::remove((FDirectory + "/messenger.log").c_str());
  FMessenger = TChild({FBinDir + "/pelmo-messenger", "--data-dir", FDirectory + "/", "--no-notify"},
                      FDirectory + "/messenger.log");
}

std::string TGatewaySession::WhyNotListening() const {
  // The last few lines say what the host and the plugin last did.
  std::vector<std::string> lines;
  std::istringstream log(ReadFile(FDirectory + "/messenger.log"));
  for (std::string line; std::getline(log, line);)
    if (!line.empty()) lines.push_back(line);
  std::string tail;
  for (std::size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i)
    tail += (tail.empty() ? "" : " / ") + lines[i];
  return "pelmo-messenger " + FMessenger.State() + "; its log (" + FDirectory + "/messenger.log) ends: " +
         (tail.empty() ? std::string("(empty)") : tail);
}

bool TGatewaySession::PortTaken() const {
  return ReadFile(FDirectory + "/messenger.log").find("address already in use") != std::string::npos;
}

int TGatewaySession::ConnectToGateway() {
  // A port that was free when chosen may be taken before the host binds it:
  // then it starts again on another. Anything else is told as it is.
  for (int attempt = 1;; ++attempt) {
    try {
      // Waiting ends as soon as the host has ended or has said its port is taken.
      return ConnectLoopback(FIrcPort, ListenWaitMs, [this] { return FMessenger.Running() && !PortTaken(); });
    } catch (const EWireError& error) {
      const std::string why = WhyNotListening();
      if (attempt < StartAttempts && FMessenger.Running() && PortTaken()) {
        FMessenger.Stop();
        Start();
        continue;
      }
      throw EWireError{error.Text + ": " + why};
    }
  }
}

TGatewaySession::~TGatewaySession() {
  int irc = FIrc.Fd();
  int toc = FToc.Fd();
  CloseFd(irc);
  CloseFd(toc);
  CloseFd(FTocListener);
  FMessenger.Stop();
}

void TGatewaySession::ConnectIrc(const std::string& part, std::size_t* bytes) {
  FIrc.Reset(ConnectToGateway());
  SendIrc("NICK bench\r\nUSER bench 0 * :bench\r\n");
  SyncIrc(part, bytes);
}

void TGatewaySession::CloseIrc() {
  int fd = FIrc.Fd();
  CloseFd(fd);
  FIrc.Reset(-1);
}

std::size_t TGatewaySession::SyncIrc(const std::string& part, std::size_t* bytes) {
  const std::string token = "sync" + std::to_string(++FSyncs);
  SendIrc("PING :" + token + "\r\n");
  std::size_t lines = 0;
  for (;;) {
    const std::string line = FIrc.Next(TUnit::Line, AnswerMs);
    if (Contains(line, " PONG ") && Contains(line, token)) return lines;
    if (!part.empty() && Contains(line, part)) {
      ++lines;
      if (bytes != nullptr) *bytes += line.size();
    } else if (part.empty()) {
      ++lines;
    }
  }
}

std::string TGatewaySession::MarkerMessage() { return "CONFIG:m 1\ng Buddies\nb bob\n"; }

bool TGatewaySession::IsMarkerAnswer(const std::string& frame) {
  return FlapText(frame).rfind("toc_add_buddy", 0) == 0;
}

void TGatewaySession::SignOn() {
  SendIrc("PRIVMSG #CONTACT_LIST :CONNECT bench secret\r\n");
  FToc.Reset(AcceptWithin(FTocListener, AnswerMs));
  // The opening text stands outside any frame: "FLAPON", CR LF, CR LF.
  if (FToc.Next(TUnit::Line, AnswerMs) != "FLAPON\r\n") throw EWireError{"no FLAPON"};
  FToc.Next(TUnit::Line, AnswerMs);
  SendToc(FlapFrame(FlapSignon, std::string("\0\0\0\1", 4), FSequence));
  FToc.Next(TUnit::Flap, AnswerMs);  // the gateway's sign-on frame
  const std::string signon = FToc.Next(TUnit::Flap, AnswerMs);
  if (!Contains(FlapText(signon), "toc_signon")) throw EWireError{"no toc_signon"};
  SendToc(TocFrame("SIGN_ON:TOC1.0") + TocFrame(MarkerMessage()) + TocFrame("NICK:Bench"));
  while (!IsMarkerAnswer(FToc.Next(TUnit::Flap, AnswerMs))) {
  }
  SendToc(TocFrame("UPDATE_BUDDY:" + std::string(Buddy) + ":T:0:1700000000:0: O"));
  for (;;) {
    const std::string line = FIrc.Next(TUnit::Line, AnswerMs);
    if (Contains(line, " JOIN ") && Contains(line, ":bob-AIM!")) break;
  }
}

std::size_t TGatewaySession::SignOffCountingParts() {
  SendIrc("PRIVMSG #CONTACT_LIST :DISCONNECT\r\n");
  std::size_t parts = 0;
  for (;;) {
    const std::string line = FIrc.Next(TUnit::Line, AnswerMs);
    if (Contains(line, " PART ")) ++parts;
    if (Contains(line, ":Disconnected: ")) break;
  }
  int toc = FToc.Fd();
  CloseFd(toc);
  FToc.Reset(-1);
  return parts;
}

}  // namespace bench
