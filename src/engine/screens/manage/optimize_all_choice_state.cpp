/*
 * Shows a confirmation window with its two answers side by side and acts on the one selected.
 * start builds the menu and paints the question onto the background once, so draw only copies the
 * result. take_input moves the cursor or closes the screen, and the optimizing runs just before
 * the close when "Yes" is current.
 */
#include "engine/screens/manage/optimize_all_choice_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/choice_menu.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/convoy_funcs.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::string_view kQuestion = "Optimize All?";
constexpr int kHeight = 40;

}  // namespace

OptimizeAllChoiceState::OptimizeAllChoiceState(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {}

OptimizeAllChoiceState::~OptimizeAllChoiceState() = default;

HookResult OptimizeAllChoiceState::start() {
  menu_ = std::make_shared<menus::Choice>(game_context_.game_state(), nullptr, text_values({"Yes", "No"}),
                                          menus::MenuPlacement::center());
  menu_->set_horizontal(true);
  int options = 8;
  for (int i = 0; i < menu_->num_options(); ++i) options += menu_->option(i).width();
  const int question = text_width("text", kQuestion) + 8;
  // The wider of the two rows sets the window. Options of 24 and 20 give 8 + 44 + 16 = 68, and a
  // 72 wide question gives 80, so the window is 80 wide and the text starts at 40 - 40 + 4 = 4.
  const int width = std::max(options + 16, question);
  bg_ = create_base_surf(width, kHeight);
  render_text(bg_, {"text"}, {std::string(kQuestion)}, {}, {width / 2 - question / 2 + 4, 4});
  return HookResult::None;
}

HookResult OptimizeAllChoiceState::take_input(std::string_view event) {
  if (event == "RIGHT") {
    // The options are still a list, so RIGHT is a step down and LEFT a step up. Each event is a
    // fresh press, hence the constant true.
    if (menu_->move_down(true)) game_context_.sound().play_sfx("Select 6");
  } else if (event == "LEFT") {
    if (menu_->move_up(true)) game_context_.sound().play_sfx("Select 6");
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    context().state().back();
  } else if (event == "SELECT") {
    if (menu_->get_current() == MenuValue(std::string("Yes"))) {
      game_context_.sound().play_sfx("Select 1");
      convoy_funcs::optimize_all();
    } else {
      game_context_.sound().play_sfx("Select 4");
    }
    // Reached for both answers, after any optimizing has finished.
    context().state().back();
  }
  return HookResult::None;
}

HookResult OptimizeAllChoiceState::update() {
  menu_->update();
  return HookResult::None;
}

Surface OptimizeAllChoiceState::draw(Surface surface) {
  if (bg_) engine::blit(surface, bg_, {120 - bg_.get_width() / 2, 80 - 28});
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
