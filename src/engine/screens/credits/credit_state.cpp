/*
 * Runs the credits screen as a menu of headings beside a display of paged text. The start hook
 * builds both from one set of options, and they then stay in step through the menu's index alone:
 * input moves the menu first and passes its index on, so a page key acts on the heading now
 * chosen. Drawing layers the background, the display and the menu in that order.
 */
#include "engine/screens/credits/credit_state.h"

#include "data/database/database.h"
#include "engine/core/map_state.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/screens/credits/credit_display.h"
#include "engine/screens/credits/credit_menu.h"
#include "engine/screens/credits/credit_options.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

CreditState::CreditState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

CreditState::~CreditState() = default;

HookResult CreditState::start() {
  bg_ = objects_.get<PanoramaBackground>("credit_bg");
  if (!bg_) bg_ = objects_.get<PanoramaBackground>("title_bg");
  if (!bg_) bg_ = create_background("default_background");
  CreditOptions options = populate_options(context_.services().database().credit);
  menu_ = std::make_unique<CreditMenu>(context_.game_state(), options.options, options.ignore);
  // The credits are moved into the display, so options.credits must not be read after this line.
  // The headings in options.options serve both the menu and the display.
  display_ = std::make_unique<CreditDisplay>(context_.services(), std::move(options.credits), options.options);
  // Matches the display to the menu's first heading, since no input has passed an index yet.
  display_->update_entry(menu_->get_current_index());
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult CreditState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult CreditState::take_input(std::string_view event) {
  SoundController& sound = context_.services().sound();
  move_title_menu(context_.sound(), *menu_, fluid_);
  display_->update_entry(menu_->get_current_index());
  if (event == "RIGHT") {
    // The sound depends on the returned flag, so a press for which page_right returns false stays
    // silent.
    if (display_->page_right()) sound.play_sfx("Status_Page_Change");
  } else if (event == "LEFT") {
    if (display_->page_left()) sound.play_sfx("Status_Page_Change");
  } else if (event == "BACK") {
    sound.play_sfx("Select 4");
    context_.state().change("transition_pop");
  } else if (event == "SELECT") {
    if (display_->page_right(true)) sound.play_sfx("Status_Page_Change");
  }
  return HookResult::None;
}

HookResult CreditState::update() {
  menu_->update();
  return HookResult::None;
}

Surface CreditState::draw(Surface surface) {
  // A base that shows its map keeps it behind the credits.
  if (context_.game_state().game_vars.get("_base_transparent").truthy())
    surface = draw_battle_map(context_, std::move(surface));
  else if (bg_)
    bg_->draw(surface);
  display_->draw(surface);
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
