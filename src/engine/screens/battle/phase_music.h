#pragma once
// The phase music around a phase change, for the phase-change screen and
// the screens that bring the phase's song back when they become the top.
// The fade time is the game variable "_phase_music_fade_ms" (400 ms when
// unset). The music is the context's sound service.

namespace qv {

class GameContext;

// After the phase has advanced: the music fades to pause unless the song
// already playing is the new phase's own, which then plays on.
void fade_out_phase_music(GameContext& context);
// The current phase's song of the level fades in (from its start when
// `at_turn_change` and the constant `restart_phase_music` are on); without
// one the music fades to pause.
void fade_in_phase_music(GameContext& context, bool at_turn_change = false);

}  // namespace qv
