/*
 * Builds the shared looping counters from lists of frame durations and hands out the one instance
 * that holds them. The looping counters read the engine clock, while the lunge is stepped by its
 * accessor.
 */
#include "engine/graphics/sprites/animation_counters.h"

#include <vector>

#include "engine/platform/frame_time.h"
#include "utilities/constants.h"

namespace qv {

namespace {

// The factory comes in as a pointer, so both kinds of counter get the same loop flag, rate and
// clock.
GenericAnimCounter looping(GenericAnimCounter (*make)(const std::vector<int>&, bool, int, CounterClock),
                           std::vector<int> frames) {
  return make(frames, true, FRAMERATE, &engine::get_time);
}

GenericAnimCounter frames(std::vector<int> frames) { return looping(&GenericAnimCounter::from_frames, std::move(frames)); }

// Takes the outward run only; the middle is repeated on the way back, so {32, 4, 32} makes a cycle
// of 32 + 4 + 32 + 4 = 72 frames.
GenericAnimCounter back_and_forth(std::vector<int> frames) {
  return looping(&GenericAnimCounter::from_frames_back_and_forth, std::move(frames));
}

}  // namespace

Counters::Counters()
    : passive_sprite_counter(back_and_forth({32, 4, 32})),
      active_sprite_counter(back_and_forth({20, 4, 20})),
      move_sprite_counter(frames({13, 6, 13, 6})),
      fast_move_sprite_counter(frames({6, 3, 6, 3})),
      arrow_counter(frames({8, 8, 8})),
      x2_counter(frames(std::vector<int>(18, 3))),
      flag_counter(frames(std::vector<int>(4, 15))),
      fps6_360counter(frames(std::vector<int>(360, 6))),
      fps2_360counter(frames(std::vector<int>(360, 2))) {}

void Counters::reset() {
  // A counter added to the class must be listed here too, or reset leaves it untouched.
  for (GenericAnimCounter* counter :
       {&passive_sprite_counter, &active_sprite_counter, &move_sprite_counter, &fast_move_sprite_counter,
        &arrow_counter, &x2_counter, &flag_counter, &fps6_360counter, &fps2_360counter})
    counter->reset();
  attack_movement_counter_ = movement_counter();
}

movement_counter& Counters::attack_movement_counter() {
  // To use several values of one step, keep the returned reference instead of calling again.
  attack_movement_counter_.update(engine::get_time());
  return attack_movement_counter_;
}

Counters& animation_counters() {
  // Built on the first call and kept until the program ends.
  static Counters counters;
  return counters;
}

}  // namespace qv
