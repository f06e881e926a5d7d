/*
 * Both functions look up the level's song for the current team and decide between playing on,
 * fading in and fading to pause. They read the team from the phase controller at the time of the
 * call, so it must already have advanced.
 */
#include "engine/screens/battle/phase_music.h"

#include <optional>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/sound/sound_controller.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The level's song for the current team's phase, if any.
std::optional<std::string> current_phase_song(const GameState& game) {
  const LevelObject* level = game.level();
  if (!level || !game.phase) return std::nullopt;
  // For the team "enemy" the lookup key is "enemy_phase".
  return level->music.get(game.phase->get_current() + "_phase");
}

// The fade time in ms.
int phase_music_fade_ms(const GameState& game) {
  const Value fade = game.game_vars.get("_phase_music_fade_ms");
  // A fractional value is cut to whole milliseconds, so 250.9 gives 250; a value that is not a
  // number counts as unset.
  return fade.is_number() ? static_cast<int>(fade.as_number()) : 400;
}

}  // namespace

void fade_out_phase_music(GameContext& context) {
  QV_INFO("Fade out Phase Music");
  const GameState& game = context.game_state();
  SoundController& sound = context.sound();
  const SongPtr playing = sound.get_current_song();
  const std::optional<std::string> next_song = current_phase_song(game);
  // A paused song fails this test even if it is the right one.
  if (sound.is_playing() && playing && next_song && playing->nid == *next_song) return;
  sound.fade_to_pause(phase_music_fade_ms(game));
}

void fade_in_phase_music(GameContext& context, bool at_turn_change) {
  QV_INFO("Fade in Phase Music");
  const GameState& game = context.game_state();
  SoundController& sound = context.sound();
  const int fade = phase_music_fade_ms(game);
  if (const std::optional<std::string> song = current_phase_song(game)) {
    const bool from_start = at_turn_change && context.services().database().constants.is_on("restart_phase_music");
    sound.fade_in(*song, {.fade_in = fade, .from_start = from_start});
  } else {
    sound.fade_to_pause(fade);
  }
}

}  // namespace qv
