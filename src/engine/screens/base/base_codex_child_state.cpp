/*
 * Drives the submenu from one table: get_options keeps the rows whose test passes, and select
 * finds the chosen row again by its text. The texts must therefore differ from one another, and a
 * new row that opens a screen needs just a table entry and a larger array size.
 */
#include "engine/screens/base/base_codex_child_state.h"

#include <algorithm>
#include <array>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/game/achievements.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/rules/recordkeeper.h"
#include "engine/screens/base/lore_shelf.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

struct CodexEntry {
  std::string_view text;
  // Called while the options are built. The lambdas capture nothing, so they convert to plain
  // function pointers and the table can be constexpr.
  bool (*offered)(const GameState&);
  std::string_view screen;  // empty: no screen
};

// The order here is the order of the rows. "Records" needs more than one recorded level, so a
// single level does not bring it up.
constexpr std::array<CodexEntry, 6> kEntries = {{
    {"Library", [](const GameState& g) { return !unlocked_lore(g, LoreShelf::LIBRARY).empty(); }, "base_library"},
    {"Map", [](const GameState& g) { return g.game_vars.get("_world_map_in_base").truthy(); }, {}},
    {"Records", [](const GameState& g) { return g.records && g.records->get_levels().size() > 1; }, "base_records"},
    {"Sound Room",
     [](const GameState& g) {
       // A missing constant counts as on: the sound room is hidden only when the constant exists
       // and is off.
       return !g.services().database().constants.contains("sound_room_in_codex") || g.services().database().constants.is_on("sound_room_in_codex");
     },
     "base_sound_room"},
    {"Achievements", [](const GameState&) { return !ACHIEVEMENTS().achievements().empty(); }, "base_achievement"},
    {"Guide", [](const GameState& g) { return !unlocked_lore(g, LoreShelf::GUIDE).empty(); }, "base_guide"},
}};

}  // namespace

std::vector<std::string> BaseCodexChildState::get_options() const {
  std::vector<std::string> options;
  for (const CodexEntry& entry : kEntries)
    if (entry.offered(context_.game_state())) options.emplace_back(entry.text);
  return options;
}

void BaseCodexChildState::select() {
  const std::string text = current_text(*menu_);
  const auto entry = std::ranges::find(kEntries, text, &CodexEntry::text);
  if (entry == kEntries.end()) return;
  if (entry->screen.empty()) {
    context_.services().sound().play_sfx("Error");
    return;
  }
  context_.services().sound().play_sfx("Select 1");
  // Names the destination before the transition that leads to it is requested.
  context_.memory().set_item("next_state", Value(std::string(entry->screen)));
  context_.state().change("transition_to");
}

}  // namespace qv
