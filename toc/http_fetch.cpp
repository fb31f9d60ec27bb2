// An HTTP GET on the loop, for the profile pages the TOC server hands out.

#include "toc/http_fetch.h"

#include <algorithm>
#include <utility>

#include "state/strings.h"

namespace toc {

namespace {

constexpr char TooLargeText[] = "the page is larger than 64 KiB";
constexpr char ClosedEarlyText[] = "the server closed the connection without an answer";
constexpr char SocketErrorText[] = "socket error ";

}  // namespace

THttpFetch::THttpFetch() : Socket(std::make_unique<platform::TClientSocket>(nullptr)) {
  Socket->OnConnect = [this] { Connected(); };
  Socket->OnRead = [this] { Read(); };
  Socket->OnDisconnect = [this] { Closed(); };
  Socket->OnError = [this](int errorCode, bool& handled) { Failed(errorCode, handled); };
}

THttpFetch::~THttpFetch() {
  Socket->OnConnect = nullptr;
  Socket->OnRead = nullptr;
  Socket->OnDisconnect = nullptr;
  Socket->OnError = nullptr;
  Done = nullptr;
  Socket->Close();
}

void THttpFetch::Start(const std::string& host, std::int32_t port, const std::string& path, TDone done) {
  Cancel();
  Answer.clear();
  Request = "GET " + path + " HTTP/1.0\r\nHost: " + host + ":" + std::to_string(port) +
            "\r\nConnection: close\r\n\r\n";
  Done = std::move(done);
  Socket->SetHost(host);
  Socket->SetPort(port);
  Socket->Open();
}

void THttpFetch::Cancel() {
  Done = nullptr;
  Socket->Close();
}

void THttpFetch::Connected() {
  if (Done) Socket->SendText(Request);
}

void THttpFetch::Read() {
  Answer += Socket->ReceiveText();
  if (Done && Answer.size() > AnswerLimit) {
    Answer.clear();
    Finish(false, TooLargeText);
  }
}

void THttpFetch::Closed() {
  Answer += Socket->ReceiveText();
  if (!Done) return;
  if (Answer.size() > AnswerLimit) {
    Finish(false, TooLargeText);
    return;
  }
  std::string body;
  if (Answer.empty()) {
    Finish(false, ClosedEarlyText);
  } else if (HttpBody(Answer, body)) {
    Finish(true, body);
  } else {
    // The status line says what the server thought of the request.
    Finish(false, "the server answered \"" + Answer.substr(0, std::min(Answer.find_first_of("\r\n"), std::size_t{80})) + "\"");
  }
}

void THttpFetch::Failed(int errorCode, bool& handled) {
  handled = true;
  if (Done) Finish(false, SocketErrorText + std::to_string(errorCode));
}

void THttpFetch::Finish(bool ok, const std::string& body) {
  TDone done = std::move(Done);
  Done = nullptr;
  Answer.clear();
  // The close would call Closed, which finds nothing to finish.
  Socket->Close();
  if (done) done(ok, body);
}

std::string FetchPath(const std::string& url) {
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 127) return {};
  }
  std::string path = url;
  const std::size_t scheme = path.find("://");
  if (scheme != std::string::npos && path.find('/') > scheme) {
    const std::size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  if (path.empty() || path.front() != '/') path.insert(0, "/");
  return path;
}

bool HttpBody(const std::string& answer, std::string& body) {
  std::size_t end = answer.find("\r\n\r\n");
  std::size_t skip = 4;
  if (end == std::string::npos) {
    end = answer.find("\n\n");
    skip = 2;
  }
  const std::string status = answer.substr(0, answer.find_first_of("\r\n"));
  // "HTTP/1.0 200 OK": the code is the second word.
  const std::size_t blank = status.find(' ');
  if (!state::StartsWith(status, "HTTP/") || blank == std::string::npos ||
      status.compare(blank + 1, 3, "200") != 0) {
    return false;
  }
  body = end == std::string::npos ? std::string() : answer.substr(end + skip);
  return true;
}

}  // namespace toc
