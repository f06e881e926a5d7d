/*
 * Runs a menu of one or two rows for the cursor's unit after its move. start() fixes the unit and
 * builds the rows, take_input() hands the current row's label to choose(), which opens the supply
 * screen or ends the unit's turn, and back() undoes the move through the action log. Rows are told
 * apart by their label text, so a label changed in start() must be changed in take_input() and
 * choose() too.
 */
#include "engine/screens/battle/canto_wait_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/actions/action_log.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/abilities.h"
#include "engine/rules/unit_funcs.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/free_state.h"

namespace qv {
namespace {

// A row that holds no text gives an empty string, which matches none of the options in choose().
std::string current_label(const menus::Choice& menu) {
  const MenuValue value = menu.get_current();
  const std::string* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

}  // namespace

CantoWaitState::CantoWaitState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

CantoWaitState::~CantoWaitState() = default;

HookResult CantoWaitState::start() {
  GameState& g = game_context_.game_state();
  game_context_.sound().play_sfx("Select 2");
  LevelCursor* cursor = level_cursor(game_context_);
  unit_ = cursor ? cursor->cur_unit() : nullptr;
  // The three lists run in parallel: entry i of each describes row i, so a new row has to be added
  // to all of them. With a supply in reach, Supply is row 0 and Wait row 1; without it Wait is row
  // 0.
  MenuValues options;
  std::vector<std::string> helps;
  std::vector<menus::ColorName> colours;
  if (unit_ && !ability_named("Supply").targets(*unit_).empty()) {
    options.emplace_back(std::string("Supply"));
    helps.emplace_back("Supply_desc");
    colours.emplace_back("green");
  }
  options.emplace_back(std::string("Wait"));
  helps.emplace_back("Wait_desc");
  colours.emplace_back("white");
  menu_ = std::make_unique<menus::Choice>(g, unit_, options, menus::MenuPlacement{}, std::string("menu_bg_base"),
                                          &helps);
  menu_->set_color(colours);
  return HookResult::None;
}

HookResult CantoWaitState::begin() {
  if (unit_) unit_->sprite().change_state("selected");
  return HookResult::None;
}

HookResult CantoWaitState::take_input(std::string_view event) {
  // A held direction takes the frame.
  if (scroll_menu(game_context_.sound(), fluid, *menu_)) return HookResult::None;
  if (event == "INFO") {
    // Open help is closed first, whatever the row. With it closed, INFO on Wait goes to
    // handle_info() and on Supply opens the row's help.
    if (menu_->info_flag) {
      game_context_.sound().play_sfx("Info Out");
      menu_->toggle_info();
    } else if (current_label(*menu_) == "Wait") {
      handle_info(game_context_);
    } else {
      game_context_.sound().play_sfx("Info In");
      menu_->toggle_info();
    }
  } else if (event == "SELECT") {
    choose(current_label(*menu_));
  } else if (event == "BACK") {
    back();
  }
  return HookResult::None;
}

void CantoWaitState::choose(std::string_view option) {
  GameState& g = game_context_.game_state();
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
  if (option == "Supply") {
    context().memory().set_item(Value("current_unit"), unit_ ? unit_->memo_key() : Value());
    context().memory().set_item(Value("next_state"), Value("supply_items"));
    g.state().change("transition_to");
  } else if (option == "Wait") {
    clear_to_free(g);
    unit_funcs::wait(unit_, true);
  }
}

// current_move is held weakly. If there is no move, or it has expired, nothing is undone and the
// screen just pops.
void CantoWaitState::back() {
  GameState& g = game_context_.game_state();
  const std::shared_ptr<Action> move = unit_ ? unit_->current_move.lock() : nullptr;
  if (move) {
    g.action_log().reverse_move_to_action_group_start(*move);
    unit_->current_move.reset();
    // Comes after the reversal, so that unit_->position is already the tile the unit started from;
    // earlier, the cursor would be set on the tile being left. The path and arrows belong to the
    // move just undone and go with it.
    if (LevelCursor* cursor = level_cursor(game_context_)) {
      if (unit_->position) cursor->set_pos(*unit_->position);
      cursor->set_path({});
      cursor->remove_arrows();
    }
  }
  g.state().back();
}

HookResult CantoWaitState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

// Drawn below the walk before it has started: no menu yet.
Surface CantoWaitState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
