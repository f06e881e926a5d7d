/*
 * Builds a question window once and then runs a two-row menu inside it. The constructor measures
 * the text and the menu to size and centre the window, and take_directions, update and draw then
 * work on that fixed layout. The menu holds the cursor, so yes() reads the answer from it and no
 * copy is kept here.
 */
#include "engine/screens/input/yes_no_question.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/menu_value.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {
namespace {

constexpr int kQuestionLineHeight = 16;

}  // namespace

YesNoQuestion::YesNoQuestion(GameState& game, std::string header)
    : header_(std::move(header)),
      menu_(std::make_unique<menus::Choice>(game, nullptr, text_values({"Yes", "No"}), menus::MenuPlacement{},
                                            std::nullopt)) {
  const int width = std::max(text_width("text", header_) + 16, menu_->get_menu_width());
  bg_surf_ = create_base_surf(width, menu_->get_menu_height() + kQuestionLineHeight);
  // Integer halves centre the window. A 100 x 48 one lands at (70, 56), and the menu starts 16
  // lower at (70, 72), below the question line.
  topleft_ = {(240 - bg_surf_.get_width()) / 2, (160 - bg_surf_.get_height()) / 2};
  menu_->topleft = menus::MenuPlacement::at(topleft_.x, topleft_.y + kQuestionLineHeight);
}

// Defined here because the header only forward-declares menus::Choice, and the unique_ptr needs
// the complete type to delete it.
YesNoQuestion::~YesNoQuestion() = default;

void YesNoQuestion::take_directions(FluidScroll& fluid) {
  menu_->handle_mouse();
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) { return std::ranges::find(directions, d) != directions.end(); };
  // DOWN is tested first, so it wins when both directions are due in one frame.
  if (due("DOWN")) {
    if (menu_->move_down(first_push)) menu_->game_state().services().sound().play_sfx("Select 6");
  } else if (due("UP")) {
    if (menu_->move_up(first_push)) menu_->game_state().services().sound().play_sfx("Select 6");
  }
}

bool YesNoQuestion::yes() const {
  const MenuValue current = menu_->get_current();
  // get_if gives null when the current value holds no string, and that counts as not yes.
  const std::string* answer = std::get_if<std::string>(&current);
  return answer && *answer == "Yes";
}

void YesNoQuestion::update() { menu_->update(); }

void YesNoQuestion::draw(Surface& surface) const {
  engine::blit(surface, bg_surf_, topleft_);
  render_text(surface, {"text"}, {header_}, {}, {topleft_.x + 4, topleft_.y + 4});
  menu_->draw(surface);
}

}  // namespace qv
