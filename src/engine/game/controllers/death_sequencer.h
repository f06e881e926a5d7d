#pragma once
// The sequencer that plays out dying units (game.death): a dying unit
// flashes and fades on the map before its death is applied. The game
// object holds one, made anew with every level by the controller factory.

namespace qv {

class UnitObject;

class DeathSequencer {
 public:
  virtual ~DeathSequencer() = default;
  // Queues the unit; a unit already queued starts over.
  virtual void should_die(UnitObject& unit) = 0;
  // Cancels the unit's death and puts its sprite back to normal.
  virtual void miracle(UnitObject& unit) = 0;
  // Applies the death now, queued or not.
  virtual void force_death(UnitObject& unit) = 0;
  // Plays the queue for one frame; true once no unit is queued.
  virtual bool update() = 0;
  virtual bool is_dying(const UnitObject& unit) const = 0;
};

}  // namespace qv
