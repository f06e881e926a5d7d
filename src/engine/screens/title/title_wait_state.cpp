/*
 * Holds the chosen banner on screen for a moment, then asks for a fading pop. It builds nothing
 * itself: start() takes the scenery and the menu from the object memory, where earlier screens
 * must have put them. Without a menu only the scenery is drawn.
 */
#include "engine/screens/title/title_wait_state.h"

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/menus/title_menus.h"

namespace qv {

namespace {

constexpr std::int64_t FLICKER_FROM = 100;
constexpr std::int64_t FLICKER_TO = 200;
constexpr std::int64_t WAIT_MS = 750;

}  // namespace

TitleWaitState::TitleWaitState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

TitleWaitState::~TitleWaitState() = default;

HookResult TitleWaitState::start() {
  scenery_ = TitleScenery::from(objects_);
  menu_ = objects_.get<menus::ChapterSelect>("title_menu");
  start_time_ = context_.get_time();
  return HookResult::None;
}

bool TitleWaitState::flickering() const {
  const std::int64_t elapsed = context_.get_time() - start_time_;
  // Exclusive at both ends, so 101 to 199 ms flicker.
  return FLICKER_FROM < elapsed && elapsed < FLICKER_TO;
}

HookResult TitleWaitState::update() {
  if (menu_) menu_->update();
  // The pop is requested at 751 ms at the earliest; leaving_ keeps later updates during the fade
  // from asking again.
  if (!leaving_ && context_.get_time() - start_time_ > WAIT_MS) {
    leaving_ = true;
    context_.state().change("transition_pop");
  }
  return HookResult::None;
}

Surface TitleWaitState::draw(Surface surface) {
  scenery_.draw(surface);
  if (menu_) menu_->draw(surface, {120, 80}, true, flickering());
  return surface;
}

}  // namespace qv
