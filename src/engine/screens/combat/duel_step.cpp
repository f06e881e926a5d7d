/*
 * Turns a duel step into its text by using the enum's value as an index into a fixed table, whose
 * texts must stand in the order of DuelStep's values.
 */
#include "engine/screens/combat/duel_step.h"

#include <array>

namespace qv {

namespace {

// In the enum's order.
constexpr std::array<std::string_view, 29> kDuelStepTexts = {
    "init",          "red_cursor",    "fade_in",          "entrance",      "arena_init",    "arena_fade_in",
    "init_pause",    "battle_music",  "transform",        "pre_proc",      "begin_phase",   "combat_effect",
    "attack_proc",   "defense_proc",  "anim",             "combat_hit",    "hp_change",     "end_phase",
    "delayed_death", "anim_delayed_death", "end_combat",  "exp_pause",     "exp_wait",      "revert_transform",
    "fade_out_wait", "name_tags_out", "all_out",          "fade_out",      "arena_out",
};
// Checks the count only: two texts swapped with each other would still compile. It also relies on
// arena_out staying the last value.
static_assert(kDuelStepTexts.size() == static_cast<std::size_t>(DuelStep::arena_out) + 1,
              "one text per duel step");

}  // namespace

std::string_view to_text(DuelStep step) { return kDuelStepTexts[static_cast<std::size_t>(step)]; }

}  // namespace qv
