#pragma once
// Plays the game model's cues through the presentation: a screen cue goes
// to the state stack, a sound cue to the sound service, both reached
// through the game's context.

namespace qv {

class CueQueue;
class GameContext;

// Plays every queued cue, oldest first, and empties the queue.
void play_cues(GameContext& context, CueQueue& cues);

}  // namespace qv
