#include "input_lines.h"

#include "loop_core.h"

namespace platform {

void TInputLines::Deliver(const std::function<bool()>& stands) {
  std::size_t lineEnd;
  while (stands() && (lineEnd = Pending.find('\n')) != std::string::npos) {
    std::string line = Pending.substr(0, lineEnd);
    Pending.erase(0, lineEnd + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (OnLine) RunGuarded([&] { OnLine(line); });
  }
}

void TInputLines::Finish() {
  // The end may be found by a read nested in a line's handler, while lines
  // that came before it still wait: they go first, each on its own.
  Deliver([] { return true; });
  // Whatever came after the last line break is a line too: nothing is lost.
  if (!Pending.empty() && OnLine) RunGuarded([&] { OnLine(Pending); });
  if (OnEnd) RunGuarded(OnEnd);
}

}  // namespace platform
