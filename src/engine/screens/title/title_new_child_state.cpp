/*
 * Shows a two-way choice for a used slot and either pops itself or starts the new game there. It
 * depends on what TitleNewState::select() stored before opening it: the slot's index under
 * "option_owner", read in start(), and the slot menu under "title_menu", fetched on Overwrite so
 * that its banners can be given the new save's texts.
 */
#include "engine/screens/title/title_new_child_state.h"

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/title_menus.h"
#include "engine/screens/title/title_new_state.h"
#include "engine/sound/sound_thread.h"

namespace qv {

TitleNewChildState::TitleNewChildState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {
  transparent = true;
}

TitleNewChildState::~TitleNewChildState() = default;

HookResult TitleNewChildState::start() {
  const Value owner = context_.memory().get(Value("option_owner"));
  // An owner that is not an integer falls back to slot 0.
  slot_ = owner.is_int() ? static_cast<int>(owner.as_int()) : 0;
  menu_ = std::make_unique<menus::Choice>(context_.game_state(), nullptr, text_values({"Overwrite", "Back"}),
                                          menus::MenuPlacement::at(8, 136));
  menu_->set_horizontal(true);
  return HookResult::None;
}

HookResult TitleNewChildState::take_input(std::string_view event) {
  SoundController& sound = context_.services().sound();
  menu_->handle_mouse();
  // The choices lie side by side, so RIGHT steps to the next entry and LEFT to the previous one.
  if (event == "RIGHT") {
    if (menu_->move_down(true)) sound.play_sfx("Select 6");
  } else if (event == "LEFT") {
    if (menu_->move_up(true)) sound.play_sfx("Select 6");
  } else if (event == "BACK" ||
             (event == "SELECT" && menu_->get_current() == MenuValue(std::string("Back")))) {
    sound.play_sfx("Select 4");
    context_.state().back();
  } else if (event == "SELECT") {
    // "Back" was caught by the branch above, so a SELECT that arrives here means "Overwrite".
    sound.play_sfx("Save");
    start_new_game_in(context_, objects_.get<menus::ChapterSelect>("title_menu").get(), slot_);
    context_.state().change("title_wait");
    context_.state().process_temp_state();
  }
  return HookResult::None;
}

HookResult TitleNewChildState::update() {
  menu_->update();
  return HookResult::None;
}

Surface TitleNewChildState::draw(Surface surface) {
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
