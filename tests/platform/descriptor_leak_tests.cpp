#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <memory>
#include <vector>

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

// A plain blocking connection to a local port, made outside the loop.
int ConnectTo(std::int32_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads what has come; true once the peer's close is there.
bool ClosedByPeer(int fd) {
  char buffer[256];
  ssize_t count;
  while ((count = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
  }
  return count == 0;
}

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

TEST_F(Descriptors, ConnectionsRefusedInTheAcceptHandlerGiveTheirDescriptorsBack) {
  const int before = OpenDescriptors();
  {
    platform::TServerSocket server(nullptr);
    int refused = 0;
    server.OnAccept = [&](platform::TServerClientSocket& client) {
      client.SendText("queued behind the close");
      client.Close();
      ++refused;
    };
    server.Open();
    std::vector<int> peers;
    for (int i = 0; i < 20; ++i) peers.push_back(ConnectTo(server.LocalPort()));
    ASSERT_TRUE(Until([&] {
      for (int fd : peers)
        if (!ClosedByPeer(fd)) return false;
      return refused == 20;
    }));
    for (int fd : peers) close(fd);
    EXPECT_TRUE(server.Connections().empty());
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// Out of descriptors, the listener rests instead of spinning on the connection
// it cannot take, and takes it once descriptors are free again.
TEST_F(Descriptors, AnAcceptWithoutAFreeDescriptorWaitsAndLeaksNothing) {
  const int before = OpenDescriptors();
  {
    TTestServer server;
    const int peer = ConnectTo(server.Port());
    ASSERT_GE(peer, 0);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // No descriptor is left below the limit: accept fails with EMFILE.
    int highest = peer;
    for (int fd = 3; fd < 4096; ++fd)
      if (fcntl(fd, F_GETFD) >= 0) highest = fd;
    rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers;
    for (int fd; (fd = fcntl(peer, F_DUPFD_CLOEXEC, 0)) >= 0;) fillers.push_back(fd);

    const double cpuBefore = CpuMs();
    Until([] { return false; }, 300);
    const double cpuUsed = CpuMs() - cpuBefore;
    const bool acceptedMeanwhile = !server.Accepted.empty();

    for (int fd : fillers) close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_FALSE(acceptedMeanwhile);
    EXPECT_LT(cpuUsed, 60.0);
    EXPECT_TRUE(Errors.empty());
    ASSERT_TRUE(Until([&] { return server.Accepted.size() == 1; }));
    server.Last().Close();
    ASSERT_TRUE(Until([&] { return ClosedByPeer(peer); }));
    close(peer);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
