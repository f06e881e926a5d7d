#include "engine/screens/battle/loading_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

LoadingState::LoadingState(std::string name, GameContext& context, LevelEventSongs event_songs, LevelWarmUp warm_up)
    : State(std::move(name), context),
      game_context_(context),
      event_songs_(std::move(event_songs)),
      warm_up_(std::move(warm_up)) {
  in_level = false;
  show_map = false;
}

LoadingState::~LoadingState() = default;

std::vector<std::string> LoadingState::songs_to_load(GameContext& context, const LevelEventSongs& event_songs) {
  std::vector<std::string> nids;
  auto add = [&nids](const std::string& nid) {
    if (!nid.empty() && std::ranges::find(nids, nid) == nids.end()) nids.push_back(nid);
  };
  const LevelObject* level = context.game_state().level();
  if (!level) return nids;
  for (const auto& [key, song] : level->music.entries)
    if (song) add(*song);
  if (event_songs)
    for (const std::string& nid : event_songs(level->nid)) add(nid);
  return nids;
}

HookResult LoadingState::start() {
  finished_at_.reset();
  handed_over_ = false;
  wait_starts_next_update_ = false;

  SoundController& sound = game_context_.services().sound();
  sound.clear();
  sound.flush();
  sound.set_music_volume(game_context_.services().settings().get(setting::music_volume));
  sound.set_sfx_volume(game_context_.services().settings().get(setting::sound_volume));

  const LevelObject* level = game_context_.game_state().level();
  level_nid_ = level ? std::optional<NID>(level->nid) : std::nullopt;
  if (!level) return HookResult::None;

  // The sound controller decodes the songs on its own loader, in this
  // order; a song asked for before it is in starts when it is.
  sound.preload_songs(songs_to_load(game_context_, event_songs_));
  wait_starts_next_update_ = true;
  warm_up_jobs_ = warm_up_ ? warm_up_(level->nid) : std::vector<std::function<void()>>{};
  std::ranges::reverse(warm_up_jobs_);
  return HookResult::None;
}

bool LoadingState::songs_loaded() const { return !game_context_.services().sound().songs_loading(); }

HookResult LoadingState::update() {
  // The jobs run during the wait, one a frame; those still left at the
  // hand-over run all at once then, so the screen lasts as many frames as
  // without them (recorded plays stay in step).
  if (!warm_up_jobs_.empty()) run_warm_up_job();
  const std::int64_t now = context().get_time();
  if (!finished_at_) {
    if (wait_starts_next_update_)
      wait_starts_next_update_ = false;
    else
      finished_at_ = now;
  }
  if (finished_at_ && !handed_over_ && now - *finished_at_ > WAIT_AFTER_LOADING_MS) {
    while (!warm_up_jobs_.empty()) run_warm_up_job();
    handed_over_ = true;
    context().state().change("turn_change");
  }
  return HookResult::None;
}

void LoadingState::run_warm_up_job() {
  const std::function<void()> job = std::move(warm_up_jobs_.back());
  warm_up_jobs_.pop_back();
  if (job) job();
}

Surface LoadingState::draw(Surface surface) {
  engine::blit(surface, game_context_.services().sprites().get("bg_black"), {0, 0});
  return surface;
}

}  // namespace qv
