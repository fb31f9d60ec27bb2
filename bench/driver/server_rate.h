#pragma once
// The rate limit that the TOC server keeps on the instant messages of one
// connection, as the driver plays that server: a moving average of the time
// between messages, level := (level x 19 + ms since the last) / 20, at most
// 6000. Under 4000 a real server drops the message with ERROR 903, so a
// figure taken past that point would not be one a real server allows.

#include <algorithm>
#include <string>

#include "wire.h"

namespace bench {

class TServerRate {
 public:
  static constexpr double Full = 6000;
  static constexpr double Drop = 4000;

  // A toc_send_im came at nowUs; throws where the server would answer 903.
  void Arrived(double nowUs) {
    if (FAny) FLevel = std::min(Full, (FLevel * 19 + (nowUs - FLastUs) / 1000) / 20);
    FAny = true;
    FLastUs = nowUs;
    FLowest = std::min(FLowest, FLevel);
    if (FLevel < Drop) throw EWireError{"the server would have answered 903 (rate level " + std::to_string(FLevel) + ")"};
  }
  double Level() const { return FLevel; }
  double Lowest() const { return FLowest; }

 private:
  double FLevel = Full;
  double FLowest = Full;
  double FLastUs = 0;
  bool FAny = false;
};

}  // namespace bench
