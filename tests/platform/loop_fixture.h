#pragma once
// Shared by the platform tests: the error box captured, the test clock set,
// and whatever the loop still holds drained at the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error_box.h"
#include "platform/message_loop.h"

namespace platform_test {

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOldSink = platform::SetErrorSink([this](const std::string& text) { Errors.push_back(text); });
  }
  void TearDown() override {
    platform::ProcessMessages();
    platform::ClearTestClock();
    platform::ClearQuit();
    platform::SetErrorSink(FOldSink);
  }
  // Runs the loop until done() or timeoutMs on the tick count.
  static bool Until(const std::function<bool()>& done, std::uint32_t timeoutMs = 5000) {
    return platform::RunUntil(done, timeoutMs);
  }

  std::vector<std::string> Errors;

 private:
  platform::TErrorSink FOldSink;
};

}  // namespace platform_test
