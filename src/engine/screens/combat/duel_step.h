#pragma once
// DuelStep: the steps of a full-screen duel, in the order a duel usually
// meets them. The step's text is what the log shows and tests read.

#include <cstdint>
#include <string_view>

namespace qv {

enum class DuelStep : std::uint8_t {
  init,
  red_cursor,
  fade_in,
  entrance,
  arena_init,
  arena_fade_in,
  init_pause,
  battle_music,
  transform,
  pre_proc,
  begin_phase,
  combat_effect,
  attack_proc,
  defense_proc,
  anim,
  combat_hit,
  hp_change,
  end_phase,
  delayed_death,
  anim_delayed_death,
  end_combat,
  exp_pause,
  exp_wait,
  revert_transform,
  fade_out_wait,
  name_tags_out,
  all_out,
  fade_out,
  arena_out,
};

std::string_view to_text(DuelStep step);

}  // namespace qv
