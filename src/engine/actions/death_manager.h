#pragma once
// DeathManager: the game's death sequencer. A queued unit starts its death
// on the next update (the "Death" sound, a white flash over the sprite's
// 450 ms fade-out); at the first update at least 400 ms later, 50 ms before
// the fade ends, the Die action is applied through the runner. Units
// queued together start together and die on the same frame, in queue
// order. Time is the engine's frame clock.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/game/controllers/death_sequencer.h"
#include "utilities/types.h"

namespace qv {

class GameState;

class DeathManager final : public DeathSequencer {
 public:
  // `game`: the game that owns this sequencer and whose units die.
  explicit DeathManager(GameState& game) : game_(game) {}

  // The unit map sprite's transition time.
  static constexpr int default_transition_time = 450;

  void should_die(UnitObject& unit) override;
  void miracle(UnitObject& unit) override;
  void force_death(UnitObject& unit) override;
  bool update() override;
  bool is_dying(const UnitObject& unit) const override;

 private:
  // A unit nid and the clock time its animation started; none while it
  // waits for its first update.
  using Entry = std::pair<NID, std::optional<std::int64_t>>;
  std::vector<Entry>::iterator find(const NID& nid);
  void remove(const NID& nid);

  GameState& game_;
  std::vector<Entry> dying_units_;
};

}  // namespace qv
