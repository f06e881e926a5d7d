#pragma once
// ANIMATION_COUNTERS: the shared frame counters on the engine clock, so that
// every map sprite, arrow and marker of one kind moves in step, and the
// attack lunge of the unit map sprites. Reset when the window opens and
// again before the frame loop's first frame.

#include "engine/graphics/sprites/generic_anim_counter.h"
#include "engine/graphics/sprites/small_counters.h"

namespace qv {

class Counters {
 public:
  Counters();

  // Every looping counter back to clock time 0 (so phases are kept) and a
  // new, stopped lunge.
  void reset();

  // The lunge, after one step with the current time: each read moves it.
  movement_counter& attack_movement_counter();

  GenericAnimCounter passive_sprite_counter;    // 0 (32), 1 (4), 2 (32), 1 (4)
  GenericAnimCounter active_sprite_counter;     // 0 (20), 1 (4), 2 (20), 1 (4)
  GenericAnimCounter move_sprite_counter;       // 0 (13), 1 (6), 2 (13), 3 (6)
  GenericAnimCounter fast_move_sprite_counter;  // 0 (6), 1 (3), 2 (6), 3 (3)
  GenericAnimCounter arrow_counter;             // 0, 1, 2 (8 each)
  GenericAnimCounter x2_counter;                // 0 .. 17 (3 each)
  GenericAnimCounter flag_counter;              // 0 .. 3 (15 each)
  GenericAnimCounter fps6_360counter;           // 0 .. 359 (6 each)
  GenericAnimCounter fps2_360counter;           // 0 .. 359 (2 each)

 private:
  movement_counter attack_movement_counter_;
};

// The program's shared counters.
Counters& animation_counters();

}  // namespace qv
