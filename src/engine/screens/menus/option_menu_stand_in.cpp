/*
 * Offers a short list of screens over the map and opens the chosen one through a fade. One table
 * pairs each label with its screen, so the rows built in start and the lookup in take_input stay
 * in step. The "next_state" entry in shared memory links the two directions: SELECT writes the
 * target there, and begin reads it on the way back to decide whether to fade in.
 */
#include "engine/screens/menus/option_menu_stand_in.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"
#include "utilities/value.h"

namespace qv {

namespace {

// The label is both the text of the row and the key SELECT compares with, so labels must differ
// from one another.
struct OptionRow {
  std::string_view label;
  std::string_view screen;  // opened through a fade
};

// Rows appear in this order. A screen added here also belongs in RETURNS_FROM if the menu should
// fade in after it.
constexpr std::array<OptionRow, 3> OPTIONS = {{
    {"Unit", "unit_menu"},
    {"Objective", "objective_menu"},
    {"Options", "settings_menu"},
}};

// The screens the option menu opens through a fade; coming back from one,
// it fades in again. The guide is one of them though the stand-in does not
// offer it.
constexpr std::array<std::string_view, 4> RETURNS_FROM = {"objective_menu", "settings_menu", "base_guide",
                                                          "unit_menu"};

constexpr std::string_view NEXT_STATE = "next_state";

}  // namespace

OptionMenuStandIn::OptionMenuStandIn(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

OptionMenuStandIn::~OptionMenuStandIn() = default;

HookResult OptionMenuStandIn::start() {
  QV_INFO("\"{}\" is a stand-in: it offers Unit, Objective and Options", name());
  // A level view or its cursor may be absent; the menu then opens without hiding anything.
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) cursor->hide();
  MenuValues values;
  for (const OptionRow& option : OPTIONS) values.emplace_back(std::string(option.label));
  menu_ = std::make_unique<menus::Choice>(game_context_.game_state(), nullptr, values);
  return HookResult::None;
}

HookResult OptionMenuStandIn::begin() {
  Value& memory = context().memory();
  const Value next_state = memory.get(NEXT_STATE);
  // Cleared as soon as it is read, so the fade runs once. After "unit_menu", the first begin
  // starts "transition_in"; the next one finds no string and only resets the scroll.
  memory.set_item(Value(NEXT_STATE), Value());
  const bool returning = next_state.is_string() && std::find(RETURNS_FROM.begin(), RETURNS_FROM.end(),
                                                             next_state.as_string()) != RETURNS_FROM.end();
  if (returning) {
    context().state().change("transition_in");
    return HookResult::Repeat;
  }
  fluid.reset_on_change_state();
  return HookResult::None;
}

HookResult OptionMenuStandIn::take_input(std::string_view event) {
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
  };
  menu_->handle_mouse();
  // DOWN wins if both directions are due. The sound depends on the move's result, so a move that
  // reports false is silent.
  if (due("DOWN")) {
    if (menu_->move_down(first_push)) get_sound_thread().play_sfx("Select 6");
  } else if (due("UP")) {
    if (menu_->move_up(first_push)) get_sound_thread().play_sfx("Select 6");
  }

  if (event == "BACK") {
    get_sound_thread().play_sfx("Select 4");
    context().state().back();
  } else if (event == "SELECT") {
    get_sound_thread().play_sfx("Select 1");
    // Kept in a named local because label points into it; the pointer would dangle if it were
    // taken from a temporary.
    const MenuValue current = menu_->get_current();
    const std::string* label = std::get_if<std::string>(&current);
    for (const OptionRow& option : OPTIONS) {
      if (!label || *label != option.label) continue;
      // Stored before the change is asked for, so the target is in place when the fade starts.
      // Choosing "Objective" stores "objective_menu", which begin recognises later.
      context().memory().set_item(Value(NEXT_STATE), Value(option.screen));
      context().state().change("transition_to");
    }
  }
  return HookResult::None;
}

HookResult OptionMenuStandIn::update() {
  menu_->update();
  return HookResult::None;
}

Surface OptionMenuStandIn::draw(Surface surface) {
  // The base class draws first so that the menu lies on top.
  surface = MapState::draw(std::move(surface));
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
