#pragma once
// LoadingState ("start_level_asset_loading"): the black screen a level
// opens on. Its start stops the music, empties the sound caches and sets
// the volumes from the settings, then asks the sound controller to decode
// the level's songs in the background (a song started before it is in
// starts when it is: no frame waits for it). Once more than 1000 ms have
// passed since its second update (the first frame after the one that asked
// for the songs; without a level, since its first) it pushes "turn_change",
// which removes it without its end or finish. A level so opens on the same
// frame in every run, whatever the decode takes. Meanwhile its updates run
// the level's warm-up jobs on the main thread, one a frame (pictures read
// on first use, the script helpers): what would otherwise stall a frame of
// play is done on the black screen, and what is left at the hand-over runs
// then, so the screen lasts no frame longer.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/state.h"
#include "utilities/types.h"

namespace qv {

class GameContext;
class StateRegistry;

// The songs that the stored events of a level name in their music
// commands, in order; start-up installs the event inspector's answer.
using LevelEventSongs = std::function<std::vector<std::string>(const NID& level_nid)>;
// The jobs a level's loading screen runs on the main thread before play,
// one a frame; start-up installs them.
using LevelWarmUp = std::function<std::vector<std::function<void()>>(const NID& level_nid)>;

class LoadingState final : public State {
 public:
  static constexpr std::int64_t WAIT_AFTER_LOADING_MS = 1000;

  LoadingState(std::string name, GameContext& context, LevelEventSongs event_songs, LevelWarmUp warm_up = {});
  ~LoadingState() override;

  HookResult start() override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Whether the sound controller has no song left to decode or to start.
  bool songs_loaded() const;

  // The song nids this level preloads: its music table, then the events'
  // music commands; each once, in first-met order.
  static std::vector<std::string> songs_to_load(GameContext& context, const LevelEventSongs& event_songs);

 private:
  void run_warm_up_job();

  GameContext& game_context_;
  LevelEventSongs event_songs_;
  LevelWarmUp warm_up_;
  // The warm-up jobs not run yet, the next last.
  std::vector<std::function<void()>> warm_up_jobs_;
  std::optional<NID> level_nid_;
  std::optional<std::int64_t> finished_at_;
  bool handed_over_ = false;
  // Set by a start that asked for songs: the 1000 ms count from the next
  // update on.
  bool wait_starts_next_update_ = false;
};

}  // namespace qv
