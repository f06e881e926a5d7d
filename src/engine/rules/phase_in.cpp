/*
 * Times one team's phase display and picks its sound, cursor spot and banner image. `begin` stamps
 * the start time, from which `update` and `progress` measure. The static curves turn elapsed
 * milliseconds into drawing values; they do not clamp their input, and the cap in `progress` keeps
 * it from running past the end.
 */
#include "engine/rules/phase_in.h"

#include <algorithm>
#include <cmath>

#include "data/database/database.h"
#include "engine/core/engine_images.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"

namespace qv {
namespace {

constexpr int kHalf = PhaseIn::t_display / 2;  // 684 ms
constexpr int kWorkHeight = 64;  // half the screen height less 16

// The cursor at the player's phase: where it seeks by itself when the
// setting asks, else where the player left it.
void place_player_cursor() {
  MapCursor* cursor = game().cursor;
  if (!cursor) return;
  if (settings().is_on(setting::autocursor)) {
    cursor->autocursor();
    return;
  }
  const Value* stored = game().memory().find("previous_cursor_position");
  // Anything but a pair of ints, a missing entry included, falls back to the automatic placement.
  if (stored && stored->is_sequence() && stored->items().size() == 2 && stored->items()[0].is_int() &&
      stored->items()[1].is_int()) {
    cursor->set_pos(Point{static_cast<int>(stored->items()[0].as_int()), static_cast<int>(stored->items()[1].as_int())});
  } else {
    cursor->autocursor();
  }
}

}  // namespace

PhaseIn::BannerPlacement PhaseIn::banner_at(std::int64_t p) {
  if (p < t_begin) {
    // The cast avoids integer division, which would hold `d` at 0. At 64 ms `d` is 0.5: offset 64,
    // translucence 0.25.
    const double d = static_cast<double>(p) / t_begin;
    return {t_begin * (1 - d), (1 - d) * (1 - d)};
  }
  if (p < t_begin + t_main) return {0, 0};
  const double d = static_cast<double>(p - t_begin - t_main) / t_end;
  return {-t_end * d, d * d};
}

PhaseIn::Wipe PhaseIn::wipe_at(std::int64_t p) {
  if (p < kHalf) {
    // At 171 ms `d` is 0.25: height 16, alpha 59, step 6.
    const double d = static_cast<double>(p) / kHalf;
    return {static_cast<int>(kWorkHeight * d), static_cast<int>(118 * std::sqrt(d)), static_cast<int>(2 + 16 * d)};
  }
  // At 1026 ms `d` is 0.5: height 32, alpha 88 (88.5 cut), step 8. The step counts up again from 0
  // in this half.
  const double d = static_cast<double>(p - kHalf) / kHalf;
  return {static_cast<int>(kWorkHeight * (1 - d)), static_cast<int>(118 - 118 * d * d), static_cast<int>(16 * d)};
}

PhaseIn::PhaseIn(NID name_) : name(std::move(name_)) {}

void PhaseIn::begin() {
  starting_time = game().get_time();
  const Team* team = db().teams.get(name);
  const std::string sound =
      team && team->phase_change_sound_effect ? *team->phase_change_sound_effect : std::string("Next Turn");
  game().cues.play_sfx(sound);
  if (name == "player") place_player_cursor();

  const std::string plain = "turnbanner_" + name;
  banner = plain;
  const auto* held = game().teams.find(name);
  if (held && *held && (*held)->combat_color_diverged()) {
    const std::string coloured = plain + "_" + (*held)->combat_color;
    if (engine_images().get(coloured)) banner = coloured;
  }
}

bool PhaseIn::update() const {
  // False until `begin` has set the start time.
  return starting_time && game().get_time() - *starting_time >= t_display;
}

std::optional<std::int64_t> PhaseIn::progress() const {
  if (!starting_time) return std::nullopt;
  return std::min<std::int64_t>(game().get_time() - *starting_time, t_display);
}

}  // namespace qv
