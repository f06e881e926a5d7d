/*
 * Provides the shared behaviour of the overworld's two option menus and the rows and choices of
 * each. On start the base class asks the subclass for its rows and builds a menu from them; on
 * SELECT it turns the menu's index back into a row and hands that to the subclass's choose. Rows
 * and menu must therefore keep the same order. Full screens open through a transition state, which
 * is given its target in the shared memory.
 */
#include "engine/overworld/screens/overworld_option_menus.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/core/logger.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/overworld/overworld_node_object.h"
#include "engine/overworld/overworld_cursor.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/overworld/overworld_scene.h"
#include "engine/rules/guide_lore.h"
#include "engine/overworld/screens/overworld_set_up.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

OverworldOptionMenu::Row built_in(std::string_view name, bool disabled = false) {
  // The description key is derived from the name, so "Guide" gets "Guide_desc".
  return {std::string(name), std::string(name) + "_desc", disabled, std::nullopt};
}

}  // namespace

OverworldOptionMenu::OverworldOptionMenu(std::string name, GameContext& context)
    : State(std::move(name), context), game_context_(context) {
  transparent = true;
}

OverworldOptionMenu::~OverworldOptionMenu() = default;

HookResult OverworldOptionMenu::start() {
  if (OverworldScene* scene = shown_overworld(game_context_)) scene->cursor().hide();
  GameState& game = game_context_.game_state();
  // Rows are built once per start and kept, because take_input indexes them with the menu's
  // position; what they show is not refreshed while the menu is open.
  rows_ = build_rows(game);
  menu_ = menus::make_named_row_choice(game, rows_);
  return HookResult::None;
}

HookResult OverworldOptionMenu::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult OverworldOptionMenu::take_input(std::string_view event) {
  const bool first_push = fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  const auto due = [&](std::string_view d) {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
  };
  menu_->handle_mouse();
  // Directions come from the fluid scroller, not from `event`. DOWN wins when both are due, and
  // the sound plays only if the move is reported as made.
  if (due("DOWN")) {
    if (menu_->move_down(first_push)) game_context_.sound().play_sfx("Select 6");
  } else if (due("UP")) {
    if (menu_->move_up(first_push)) game_context_.sound().play_sfx("Select 6");
  }
  if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    context().state().back();
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    const int index = menu_->get_current_index();
    // The index is checked against both ends before the cast, so an empty menu chooses nothing. A
    // disabled row such as "Unit" stops here and never reaches choose.
    if (index >= 0 && index < static_cast<int>(rows_.size()) && !rows_[std::size_t(index)].disabled)
      choose(rows_[std::size_t(index)]);
  } else if (event == "INFO") {
    menu_->toggle_info();
  }
  return HookResult::None;
}

HookResult OverworldOptionMenu::update() {
  menu_->update();
  return HookResult::None;
}

Surface OverworldOptionMenu::draw(Surface surface) {
  menu_->draw(surface);
  return surface;
}

void OverworldOptionMenu::open_through_fade(std::string_view screen) {
  // The target is stored before the change, since the change itself names only the transition.
  context().memory().set_item(Value("next_state"), Value(std::string(screen)));
  context().state().change("transition_to");
}

// --- The game menu ---

std::vector<OverworldOptionMenu::Row> OverworldGameOptionMenuState::build_rows(GameState& game) {
  std::vector<Row> rows;
  // Debug and Guide come and go, which shifts the others: "Status" is row 1 without Debug and row
  // 2 with it. That is why choose goes by name and not by index.
  if (game.services().settings().is_on(setting::debug)) rows.push_back(built_in("Debug"));
  rows.push_back(built_in("Unit", true));
  rows.push_back(built_in("Status"));
  if (guide_unlocked(game)) rows.push_back(built_in("Guide"));
  rows.push_back(built_in("Options"));
  rows.push_back(built_in("Save"));
  return rows;
}

void OverworldGameOptionMenuState::choose(const Row& row) {
  if (row.name == "Save")
    make_save();
  else if (row.name == "Guide")
    open_through_fade("base_guide");
  else if (row.name == "Options")
    open_through_fade("settings_menu");
  else if (row.name == "Debug")
    context().state().change("debug");
}

void OverworldGameOptionMenuState::make_save() {
  QV_INFO("make_save: Creating Overworld Save...");
  // Set before the save screen is opened, marking the save as an overworld one.
  context().memory().set_item(Value("save_kind"), Value("overworld"));
  open_through_fade("title_save");
}

// --- The party menu ---

std::vector<OverworldOptionMenu::Row> OverworldPartyOptionMenu::build_rows(GameState&) {
  std::vector<Row> rows = {{"Base Camp", "Convoy_desc", false, std::nullopt}};
  OverworldScene* scene = shown_overworld(game_context_);
  const OverworldNodeObject* node = scene ? scene->manager().selected_party_node() : nullptr;
  // With no overworld shown, or a party standing on no node, the base camp is the only row.
  if (!node) return rows;
  const OverworldManager& manager = scene->manager();
  for (const auto& option : node->menu_options()) {
    // An option whose visibility has no answer is left out, and one whose enabled state has no
    // answer is shown disabled.
    if (!manager.menu_option_visible(node->nid(), option.nid).value_or(false)) continue;
    const bool enabled = manager.menu_option_enabled(node->nid(), option.nid).value_or(false);
    rows.push_back({option.option_name, std::string(), !enabled, option.event});
  }
  return rows;
}

void OverworldPartyOptionMenu::choose(const Row& row) {
  // The first row is always the base camp.
  if (&row == &rows().front()) {
    open_through_fade("base_main");
    return;
  }
  context().state().back();
  if (!row.event) return;
  GameState& game = game_context_.game_state();
  if (!game.events) return;
  // The option may give an event's nid or its name, and every match is started. An option without
  // an event just closes the menu.
  for (const EventPrefab* prefab : game.services().database().events.get_by_nid_or_name(*row.event)) game.events->start_event(prefab->nid());
}

}  // namespace qv
