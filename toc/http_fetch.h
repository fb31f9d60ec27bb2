#pragma once
// One HTTP GET at a time over the platform's client socket, on the loop: the
// request goes out on the connect, the answer is gathered as it arrives and
// handed over when the server closes. Nothing here waits; the time bound is
// the owner's (Cancel).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/socket.h"

namespace toc {

class THttpFetch {
 public:
  // The most bytes of an answer, headers included; past them the fetch fails.
  static constexpr std::size_t AnswerLimit = 64 * 1024;

  // ok: a 200 answer, body its body; otherwise body says what went wrong.
  using TDone = std::function<void(bool ok, const std::string& body)>;

  THttpFetch();
  ~THttpFetch();  // closes without calling done
  THttpFetch(const THttpFetch&) = delete;
  THttpFetch& operator=(const THttpFetch&) = delete;

  // path begins with "/" and holds no blank or control byte. A fetch under
  // way is cancelled first. done runs once, from the loop.
  void Start(const std::string& host, std::int32_t port, const std::string& path, TDone done);
  // Ends a fetch under way without calling done.
  void Cancel();
  bool Busy() const { return static_cast<bool>(Done); }

 private:
  void Connected();
  void Read();
  void Closed();
  void Failed(int errorCode, bool& handled);
  void Finish(bool ok, const std::string& body);

  std::unique_ptr<platform::TClientSocket> Socket;
  std::string Request;
  std::string Answer;
  TDone Done;
};

// The path of a URL the server gave, for a fetch from the server itself: an
// absolute URL loses its scheme and host (the page is always asked of the TOC
// server), a relative one gets a leading "/". Empty when the URL holds a
// blank or a control byte, which a request line cannot carry.
std::string FetchPath(const std::string& url);

// The body of an HTTP answer, and whether its status is 200.
bool HttpBody(const std::string& answer, std::string& body);

}  // namespace toc
