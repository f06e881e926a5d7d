/*
 * Counts num_frame_ up in update() and lets draw() turn it into the panel's height on the screen
 * and an index into banner images made beforehand. start() does the costly work once: it renders
 * the panel, scales the banner for the arrival frames, lowers the music and plays the sound.
 * take_input() is deaf until the count is complete; then it restores the music, fades the backdrop
 * out and leaves the state.
 */
#include "engine/screens/cards/victory_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/core/map_state.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/options/record_rows.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"
#include "engine/sound/sound_thread.h"

namespace qv {

VictoryState::VictoryState(std::string name, GameContext& context, MemoryObjects&)
    : State(std::move(name), context), context_(context) {}

HookResult VictoryState::start() {
  GameState& game = context_.game_state();
  if (game.cursor) game.cursor->hide();
  bg_.emplace(context_.services().sprites().get("focus_fade"), true);
  phase_ = Phase::init;
  num_frame_ = 0;
  stat_surf_ = create_stat_surf();
  victory_ = context_.services().sprites().get("victory");
  make_arrival_frames();
  SoundController& sound = context_.services().sound();
  sound.lower();
  Value& memory = context_.memory();
  const Value given = memory.get("victory_screen_sound");
  if (given.is_string() && !given.as_string().empty()) {
    sound.play_sfx(given.as_string());
    // Cleared so that a later victory does not repeat this sound unasked.
    memory.set_item(Value("victory_screen_sound"), Value());
  } else {
    sound.play_sfx("StageClear");
  }
  return HookResult::None;
}

Surface VictoryState::create_stat_surf() const {
  constexpr int kWidth = 96;
  constexpr int kHeight = 40;
  Surface panel = create_base_surf(kWidth, kHeight, "menu_bg_base");
  if (const Surface shimmer = context_.services().sprites().get("menu_shimmer2"))
    engine::blit(panel, shimmer, {kWidth - 1 - shimmer.get_width(), kHeight - 5 - shimmer.get_height()});
  // Done before the text is rendered, so the panel turns translucent but the words stay solid.
  panel = image_mods::make_translucent(panel, 0.1);
  const GameState& game = context_.game_state();
  render_text(panel, {"text-yellow"}, {translate("Turns")}, {}, {4, 4});
  render_text(panel, {"text-yellow"}, {translate("MVP")}, {}, {4, 20});
  render_text(panel, {"text-blue"}, {std::to_string(game.turncount)}, {}, {56, 4}, HAlignment::CENTER);
  // Stays as it is when there are no records, no MVP, or no such unit in the database.
  std::string mvp_name = "--";
  if (game.records) {
    const std::optional<std::string> mvp = game.records->get_mvp(game.level_nid());
    const Database& database = context_.services().database();
    if (mvp && database.units.get(*mvp)) mvp_name = menu_options::unit_name(database, *mvp);
  }
  render_text(panel, {"text-blue"}, {mvp_name}, {}, {56, 20}, HAlignment::CENTER);
  return panel;
}

void VictoryState::make_arrival_frames() {
  // One slot more than the frame count lets num_frame_, 0 to 20, index the list directly.
  arrival_.assign(kArrivalFrames + 1, Surface());
  if (!victory_) return;
  for (int frame = 1; frame <= kArrivalFrames; ++frame) {
    // Frame 5 of 20 gives 0.25: a banner 60 high is scaled to 15 rows at translucency 0.75.
    const double progress = static_cast<double>(frame) / kArrivalFrames;
    const int height = static_cast<int>(progress * victory_.get_height());
    // A height rounded down to 0 leaves the slot empty, which draw() skips.
    if (height <= 0) continue;
    Surface scaled = engine::transform_scale(victory_, {240, height});
    if (progress < 1) scaled = image_mods::make_translucent(scaled, 1 - progress);
    arrival_[static_cast<std::size_t>(frame)] = std::move(scaled);
  }
}

HookResult VictoryState::update() {
  // The count goes up only while the phase is init, because the && stops before the increment
  // otherwise.
  if (phase_ == Phase::init && ++num_frame_ >= kArrivalFrames) {
    num_frame_ = kArrivalFrames;
    phase_ = Phase::allow_input;
  }
  return HookResult::None;
}

HookResult VictoryState::take_input(std::string_view event) {
  if (phase_ != Phase::allow_input || (event != "SELECT" && event != "START" && event != "BACK"))
    return HookResult::None;
  // Leaving is its own phase, so a second press cannot call back() again.
  phase_ = Phase::leave;
  context_.services().sound().unmute();
  if (bg_) bg_->fade_out();
  context_.state().back();
  return HookResult::Repeat;
}

Surface VictoryState::draw(Surface surface) {
  surface = draw_battle_map(context_, std::move(surface));
  if (bg_) bg_->draw(surface);
  const double progress = static_cast<double>(num_frame_) / kArrivalFrames;
  if (stat_surf_) {
    // For the 40-high panel the top is 160 at frame 0, 140 at frame 10 and 120 at frame 20.
    const int top = 160 - static_cast<int>(progress * stat_surf_.get_height());
    engine::blit(surface, stat_surf_, {120 - stat_surf_.get_width() / 2, top});
  }
  const auto shown = static_cast<std::size_t>(num_frame_);
  // The middle row stays put while the height grows: a 60-high banner at 15 rows is drawn from y
  // 30 - 7 = 23.
  if (shown < arrival_.size() && arrival_[shown])
    engine::blit(surface, arrival_[shown], {0, victory_.get_height() / 2 - arrival_[shown].get_height() / 2});
  return surface;
}

}  // namespace qv
