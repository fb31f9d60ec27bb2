#include "gateway_session.h"

#include <unistd.h>

namespace bench {

namespace {

constexpr char Buddy[] = "bob";
constexpr int AnswerMs = 20000;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TGatewaySession::TGatewaySession(const std::string& binDir, const std::string& workDir) : FBinDir(binDir) {
  static int sessions = 0;
  FDirectory = workDir + "/gateway" + std::to_string(++sessions);
  const std::string mkdir = "mkdir -p " + FDirectory;
  if (std::system(mkdir.c_str()) != 0) throw EWireError{"cannot make " + FDirectory};
  FTocListener = ListenLoopback(FTocPort);
  FIrcPort = FreeLoopbackPort();
  WriteFile(FDirectory + "/PELMOTOC.INI", "[Settings]\nEdit1=127.0.0.1\nEdit2=" + std::to_string(FTocPort) +
                                              "\nEdit3=" + std::to_string(FIrcPort) +
                                              "\nCheckbox1=1\nCheckbox2=0\n");
  FMessenger = TChild({FBinDir + "/pelmo-messenger", "--data-dir", FDirectory + "/", "--no-notify"},
                      FDirectory + "/messenger.log");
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
  FIrc.Reset(ConnectLoopback(FIrcPort, 10000));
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
