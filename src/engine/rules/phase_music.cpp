/*
 * Fades the music to suit the phase of the controller's current team, whose song the level keeps
 * under the team name plus "_phase". The song is looked up at the moment of the call, so the
 * result depends on whether the phase has already advanced. Without a level, a controller or a
 * song, both fades end in a pause.
 */
#include "engine/rules/phase_music.h"

#include <optional>
#include <string>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/rules/phase_controller.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {
namespace {

// The level's song for the current team's phase, if any.
std::optional<std::string> current_phase_song() {
  const LevelObject* level = game().level();
  if (!level || !game().phase) return std::nullopt;
  return level->music.get(game().phase->get_current() + "_phase");
}

}  // namespace

int phase_music_fade_ms() {
  const Value fade = game().game_vars.get("_phase_music_fade_ms");
  // A fraction is cut to whole milliseconds; a value that is no number gives 400.
  return fade.is_number() ? static_cast<int>(fade.as_number()) : 400;
}

void fade_out_phase_music() {
  QV_INFO("Fade out Phase Music");
  SoundController& sound = get_sound_thread();
  const SongPtr playing = sound.get_current_song();
  const std::optional<std::string> next_song = current_phase_song();
  // The wanted song is already playing, so pausing it would only interrupt it.
  if (sound.is_playing() && playing && next_song && playing->nid == *next_song) return;
  sound.fade_to_pause(phase_music_fade_ms());
}

void fade_in_phase_music(bool at_turn_change) {
  QV_INFO("Fade in Phase Music");
  SoundController& sound = get_sound_thread();
  const int fade = phase_music_fade_ms();
  if (const std::optional<std::string> song = current_phase_song()) {
    const bool from_start = at_turn_change && db().constants.is_on("restart_phase_music");
    sound.fade_in(*song, {.fade_in = fade, .from_start = from_start});
  } else {
    sound.fade_to_pause(fade);
  }
}

}  // namespace qv
