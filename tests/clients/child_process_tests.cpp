// The child processes that the client tests drive.

#include <gtest/gtest.h>

#include <string>

#include "tests/clients/client_session.h"

namespace clienttest {
namespace {

TEST(ChildProcess, WritingToAChildThatHasEndedFailsQuietly) {
  // The TOC server is told "quit" at the end of every test, also after it has died.
  const std::string program = FindProgram("true");
  ASSERT_FALSE(program.empty());
  support::TTempDirectory dir("pelmo-client");
  TChildProcess child({program}, dir.Path() + "/child.err", true);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(WaitUntil([&] { return !child.Running(); }, 10s));
  child.WriteInput("quit\n");
  child.WriteInput("quit\n");
  EXPECT_FALSE(child.Running());
}

}  // namespace
}  // namespace clienttest
