#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "platform/timer.h"
#include "socket_fixture.h"

namespace {

using platform_test::LoopTest;
using platform_test::Pattern;
using platform_test::TRefusingPort;
using platform_test::TTestServer;
using Descriptors = LoopTest;

int OpenDescriptors() {
  int count = 0;
  DIR* directory = opendir("/proc/self/fd");
  while (readdir(directory) != nullptr) ++count;
  closedir(directory);
  return count;
}

bool AllSocketsCloseOnExec() {
  for (int fd = 3; fd < 1024; ++fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    if (!(fcntl(fd, F_GETFD) & FD_CLOEXEC)) return false;
  }
  return true;
}

TEST_F(Descriptors, EveryWayASocketEndsGivesItsDescriptorBack) {
  const int before = OpenDescriptors();
  {
    TRefusingPort refusing;
    TTestServer server;
    platform::TClientSocket refused(nullptr), unknown(nullptr), closed(nullptr), byPeer(nullptr);
    auto destroyed = std::make_unique<platform::TClientSocket>(nullptr);
    for (auto* socket : {&refused, &unknown, &closed, &byPeer, destroyed.get()}) {
      socket->OnError = [](int, bool& handled) { handled = true; };
      socket->SetHost(socket == &unknown ? "" : "127.0.0.1");
      socket->SetPort(socket == &refused ? refusing.Port() : server.Port());
      socket->Open();
    }
    ASSERT_TRUE(Until([&] {
      return server.Accepted.size() == 3 && !refused.Active() && !unknown.Active() && closed.Connected();
    }));
    EXPECT_TRUE(AllSocketsCloseOnExec());
    closed.SendText(Pattern(16u << 20));  // leaves bytes queued behind the close
    closed.Close();
    destroyed.reset();
    ASSERT_TRUE(Until([&] { return server.Data.size() == (16u << 20) && server.Disconnects == 2; }, 20000));
    for (auto& client : server.Accepted)
      if (client->Connected()) client->Close();
    ASSERT_TRUE(Until([&] { return !byPeer.Active(); }));
    server.Server.Close();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
