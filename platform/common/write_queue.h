#pragma once
// The output queue of one connection: the bytes accepted and not yet sent,
// and which whole writes they belong to, so that a failed connection can hand
// back the writes it had not begun and the rest of the one under way.

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

class TWriteQueue {
 public:
  // 0: no bound on the bytes waiting to be sent.
  void SetLimit(std::size_t bytes) { FLimit = bytes; }
  std::size_t Limit() const { return FLimit; }

  bool Pending() const { return FStart < FBytes.size(); }
  const char* Front() const { return FBytes.data() + FStart; }
  std::size_t Queued() const { return FBytes.size() - FStart; }
  // A copy of the bytes not yet sent.
  std::string Rest() const { return FBytes.substr(FStart); }

  // True when a write of this many bytes would pass the limit.
  bool Refuses(std::size_t bytes) const;
  // A write behind what is queued.
  void Append(const std::string& bytes);
  // A write made on an empty queue, of which the socket took sent bytes.
  void Begin(const std::string& bytes, std::size_t sent);
  // The socket took count bytes of the front.
  void Sent(std::size_t count) { FStart += count; }
  // After sending: forgets finished writes and gives memory back.
  void Settle();
  // Nothing more goes out: moves what was not sent to TakeUnsent and
  // TakeUnsentRest.
  void KeepUnsent();
  // Forgets the queue; what was kept stays.
  void Clear();

  // The writes that a failed connection had not begun to send.
  std::string TakeUnsent();
  // The rest of the write that was under way when it failed.
  std::string TakeUnsentRest();

 private:
  void DropSentWrites();

  std::string FBytes;
  std::size_t FStart = 0;  // bytes at the front of FBytes already sent
  // Positions count every byte accepted since the connect. Each queued write
  // is known by its end, so that a failure can hand back whole writes.
  std::uint64_t FBase = 0;        // position of FBytes' first byte
  std::uint64_t FWritten = 0;     // position after the last accepted write
  std::uint64_t FFrontStart = 0;  // where the oldest queued write begins
  std::deque<std::uint64_t> FWriteEnds;
  std::size_t FLimit = 0;
  std::string FUnsent;
  std::string FUnsentRest;
};

}  // namespace platform
