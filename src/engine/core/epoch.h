#pragma once
// The game-state epoch: one token stands for the current state of the game.
// Every lasting change starts a new epoch, and every memoised query empties
// its cache when it sees a token other than the one of its last call.
//
// Main thread only; nothing here is guarded.

#include <cstdint>
#include <string>

namespace qv {

// A time-based (version 1) universally unique identifier, made in the
// process without a system call: the time in 100-nanosecond steps since
// 1582-10-15, a clock sequence and a node number drawn once per process
// (a random node, marked as such). Two tokens made in the same step get
// successive times, so every token of the process is distinct.
class EpochToken {
 public:
  static EpochToken generate();

  friend bool operator==(const EpochToken&, const EpochToken&) = default;
  // The canonical lower-case text form.
  std::string str() const;
  int version() const { return static_cast<int>((high_ >> 12) & 0xF); }

 private:
  // The sixteen bytes in their text order, as two big-endian halves.
  std::uint64_t high_ = 0;  // time low (32 bits), time mid (16), version and time high (16)
  std::uint64_t low_ = 0;   // variant and clock sequence (16 bits), node (48)
};

class QVCache {
 public:
  QVCache();

  const EpochToken& token() const { return token_; }
  // Starts a new epoch.
  void alter_state();

 private:
  EpochToken token_;
};

namespace epoch {

// Makes QV_CACHE when it does not exist yet and answers it.
QVCache& init();
// QV_CACHE: the single QVCache, or null until init makes it.
QVCache* qv_cache();
// The current token; while QV_CACHE does not exist, a new one at every call,
// so memoised queries compute anew before the game object exists.
EpochToken get_state();
// Starts a new epoch when QV_CACHE exists; does nothing otherwise.
void alter_state();
// Destroys QV_CACHE (for tests).
void reset();

}  // namespace epoch

}  // namespace qv
