#include "write_queue.h"

#include <algorithm>
#include <utility>

#include "platform/memory.h"

namespace platform {
namespace {

// A drained queue at least this large is handed back to the system at once.
constexpr std::size_t LargeQueue = 1u << 20;
// The sent front of the output queue is cut off once it is this large.
constexpr std::size_t CompactAt = 1u << 20;

}  // namespace

bool TWriteQueue::Refuses(std::size_t bytes) const {
  return FLimit > 0 && bytes > FLimit - std::min(Queued(), FLimit);
}

void TWriteQueue::Append(const std::string& bytes) {
  FWritten += bytes.size();
  // The sent front goes first when the queue would grow and it is at least
  // half the queue, so that the queue's memory follows the unsent bytes.
  // Cut off when smaller, it would move nearly the whole queue at every
  // write while a slow reader keeps the queue full: megabytes a write.
  if (FStart > 0 && FStart >= FBytes.size() / 2 && FBytes.size() + bytes.size() > FBytes.capacity()) {
    FBytes.erase(0, FStart);
    FBase += FStart;
    FStart = 0;
  }
  FBytes.append(bytes);  // behind what is queued, to keep the order
  FWriteEnds.push_back(FWritten);
}

void TWriteQueue::Begin(const std::string& bytes, std::size_t sent) {
  const std::uint64_t start = FWritten;
  FWritten += bytes.size();
  if (sent >= bytes.size()) return;
  FBytes.assign(bytes, sent, std::string::npos);
  FStart = 0;
  FBase = start + sent;
  FFrontStart = start;
  FWriteEnds.assign(1, FWritten);
}

void TWriteQueue::Settle() {
  DropSentWrites();
  if (FStart == FBytes.size()) {
    // A drained queue gives its memory back: a replay of the playback buffer
    // may have filled it with megabytes once.
    const bool large = FBytes.capacity() >= LargeQueue;
    std::string().swap(FBytes);
    if (large) ReturnFreeMemory();
    FStart = 0;
  } else if (FStart >= CompactAt) {
    FBytes.erase(0, FStart);
    FBase += FStart;
    FStart = 0;
  }
}

void TWriteQueue::DropSentWrites() {
  const std::uint64_t sent = FBase + FStart;
  while (!FWriteEnds.empty() && FWriteEnds.front() <= sent) {
    FFrontStart = FWriteEnds.front();
    FWriteEnds.pop_front();
  }
}

void TWriteQueue::KeepUnsent() {
  DropSentWrites();
  if (!FWriteEnds.empty() && FFrontStart < FBase + FStart) {
    const auto end = static_cast<std::size_t>(FWriteEnds.front() - FBase);
    FUnsentRest.assign(FBytes, FStart, end - FStart);
    FFrontStart = FWriteEnds.front();
    FWriteEnds.pop_front();
  }
  if (!FWriteEnds.empty()) {
    // In place, not copied: the queue may hold as much as the write limit.
    FBytes.erase(0, static_cast<std::size_t>(FFrontStart - FBase));
    if (FUnsent.empty()) {
      FUnsent.swap(FBytes);
    } else {
      FUnsent.append(FBytes);
    }
  }
  FWriteEnds.clear();
  std::string().swap(FBytes);
  FStart = 0;
}

void TWriteQueue::Clear() {
  FBytes.clear();
  FStart = 0;
  FWriteEnds.clear();
}

std::string TWriteQueue::TakeUnsent() { return std::exchange(FUnsent, std::string()); }

std::string TWriteQueue::TakeUnsentRest() { return std::exchange(FUnsentRest, std::string()); }

}  // namespace platform
