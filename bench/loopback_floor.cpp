// loopback-floor: the least a relay can do, as the floor that the gateway's
// and the IRC server's relay times are divided by. It accepts one connection
// on 127.0.0.1:LISTEN_PORT, connects to 127.0.0.1:TARGET_PORT, and copies
// bytes both ways as they come: one poll, one read and one write per message.
//
// Usage: loopback-floor LISTEN_PORT TARGET_PORT

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<unsigned short>(port));
  return address;
}

void NoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool WriteAll(int fd, const char* bytes, ssize_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, bytes, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= sent;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: loopback-floor LISTEN_PORT TARGET_PORT\n");
    return 2;
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address = Loopback(std::atoi(argv[1]));
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0) {
    std::perror("listen");
    return 1;
  }
  const int near = accept(listener, nullptr, nullptr);
  const int far = socket(AF_INET, SOCK_STREAM, 0);
  address = Loopback(std::atoi(argv[2]));
  if (near < 0 || connect(far, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror("connect");
    return 1;
  }
  NoDelay(near);
  NoDelay(far);
  pollfd ends[2] = {{near, POLLIN, 0}, {far, POLLIN, 0}};
  static char buffer[1 << 16];
  for (;;) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].revents == 0) continue;
      const ssize_t count = recv(ends[i].fd, buffer, sizeof buffer, 0);
      if (count <= 0 || !WriteAll(ends[1 - i].fd, buffer, count)) return 0;
    }
  }
}
