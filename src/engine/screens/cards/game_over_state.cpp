/*
 * Runs a three-phase card: update() lowers the words' transparency by a fixed step, then waits for
 * the backdrop's own fade, then just keeps the backdrop moving. start() resets phase and
 * transparency and loads the images. take_input() acts only in the last phase, where it writes the
 * next state's name to the memory before requesting "transition_to".
 */
#include "engine/screens/cards/game_over_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr double kTextFadeStep = 0.02;

}  // namespace

GameOverState::GameOverState(std::string name, GameContext& context, MemoryObjects&)
    : State(std::move(name), context), context_(context) {}

HookResult GameOverState::start() {
  phase_ = Phase::text_fade_in;
  text_transparency_ = 1;
  // The game variable comes first; if it is no string or empty, the database constant is used, and
  // if that is empty too no song is started.
  Value song = context_.game_state().game_vars.get("_music_game_over");
  if (!song.is_string() || song.as_string().empty()) song = context_.services().database().constants.value("music_game_over");
  if (song.is_string() && !song.as_string().empty()) context_.services().sound().fade_in(song.as_string());
  text_ = context_.services().sprites().get("game_over_text");
  fade_ = context_.services().sprites().get("game_over_fade");
  bg_.emplace(context_.services().sprites().get("game_over_bg"), true);
  context_.memory().set_item(Value("transition_speed"), Value(0.1));
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult GameOverState::update() {
  switch (phase_) {
    case Phase::text_fade_in:
      text_transparency_ = std::max(0.0, text_transparency_ - kTextFadeStep);
      if (text_transparency_ <= 0) {
        phase_ = Phase::bg_fade_in;
        // The backdrop scrolls and fades from now on, not from the start.
        if (bg_) bg_->set_update(context_.get_time());
      }
      break;
    case Phase::bg_fade_in:
      // The backdrop's update() returning true ends this phase.
      if (!bg_ || bg_->update()) phase_ = Phase::stasis;
      break;
    case Phase::stasis:
      if (bg_) bg_->update();
      break;
  }
  return HookResult::None;
}

HookResult GameOverState::take_input(std::string_view event) {
  // An empty event is no button press and must not leave the card.
  if (phase_ != Phase::stasis || event.empty()) return HookResult::None;
  context_.memory().set_item(Value("next_state"), Value("title_start"));
  context_.state().change("transition_to");
  return HookResult::None;
}

Surface GameOverState::draw(Surface surface) {
  if (bg_)
    bg_->draw_on_black(surface);
  else
    engine::fill(surface, {0, 0, 0, 255});
  if (text_ && text_transparency_ < 1) {
    // At 0 the image is drawn directly; a translucent copy is made only while the fade runs.
    if (text_transparency_ <= 0) engine::blit_center(surface, text_);
    else engine::blit_center(surface, image_mods::make_translucent(text_, text_transparency_));
  }
  if (fade_) engine::blit(surface, fade_);
  return surface;
}

}  // namespace qv
