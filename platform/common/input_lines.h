#pragma once
// Standard input cut into lines, as both backends' consoles hand it out.

#include <functional>
#include <string>

namespace platform {

struct TInputLines {
  std::string Pending;  // bytes after the last line break
  std::function<void(const std::string&)> OnLine;
  std::function<void()> OnEnd;

  // Each complete line in Pending, without its line break, while stands()
  // holds (the watch that reads them is still the current one).
  void Deliver(const std::function<bool()>& stands);
  // At the end of input: every line still waiting, then the rest, then OnEnd.
  void Finish();
};

}  // namespace platform
