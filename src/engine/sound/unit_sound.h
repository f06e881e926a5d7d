#pragma once
// A unit's footsteps: while the unit walks, a schedule chosen by its tags
// plays "Map_Step_" effects at fixed frames of a repeating cycle. The map
// drawing advances the schedule once per drawn frame.

#include <optional>
#include <string>
#include <string_view>

#include "engine/sound/sound_controller.h"

namespace qv {

// What the footsteps need of a unit: its tags.
class FootstepUnit {
 public:
  virtual ~FootstepUnit() = default;
  virtual bool has_tag(std::string_view tag) const = 0;
};

class UnitSound {
 public:
  // `unit` must outlive this object. Effects go to `controller`, or to
  // get_sound_thread() when none is given.
  explicit UnitSound(const FootstepUnit& unit, SoundController* controller = nullptr);

  // Chooses the schedule from the unit's tags; keeps the frame count, so
  // movement may call it on every frame of a walk.
  void play();
  // One drawn frame of the schedule; `volume` scales the step (the effect
  // volume multiplies it too).
  void update(double volume = 1.0);
  // Stops the effect last played (every copy of it) and resets the
  // schedule.
  void stop();

  int frame() const { return frame_; }
  const std::optional<std::string>& current_sound() const { return current_sound_; }
  const std::optional<std::string>& playing_sound() const { return playing_sound_; }

 private:
  SoundController& sound() const;

  const FootstepUnit* unit_;
  SoundController* controller_;
  int frame_ = 0;
  std::optional<std::string> current_sound_;
  std::optional<std::string> playing_sound_;
};

// The free-roam step volume of a unit `distance` tiles (straight line) from
// the centre of the view: max(1 - distance / 12.5, 0); 0 for a unit without
// a tile.
double free_roam_step_volume(std::optional<double> distance);

}  // namespace qv
