/*
 * Offers the extras whose conditions hold and opens the chosen one. entries() decides the rows,
 * start() makes the menu from them once, and select() matches the chosen text against the table
 * below. The target screen is left in memory as "next_state" before "transition_to" is entered,
 * which keeps the choice of screen apart from the fade.
 */
#include "engine/screens/title/title_extras_state.h"

#include <array>
#include <string_view>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/achievements.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/title_menus.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

struct ExtraRow {
  std::string_view entry;
  std::string_view next_state;
  bool hands_background;  // the title background goes along as "base_bg"
};

// Each entry text must equal the one entries() adds; a row without a match here would do nothing
// on SELECT. "Credits" is absent because select() handles it on its own.
constexpr std::array<ExtraRow, 5> EXTRA_SCREENS{{
    {"Options", "settings_menu", false},
    {"All Saves", "title_all_saves", false},
    {"Sound Room", "extras_sound_room", true},
    {"Achievements", "base_achievement", true},
    {"Support Room", "extras_supports", true},
}};

}  // namespace

std::vector<std::string> TitleExtrasState::entries() const {
  std::vector<std::string> options{"Options", "Credits"};
  if (context_.services().database().constants.is_on("title_sound")) options.emplace_back("Sound Room");
  if (RECORDS().check_support_room_unlocked().truthy()) options.emplace_back("Support Room");
  // Placed after "Options" while that is still first, so this must run before "All Saves" goes to
  // the front. With everything on, the order is All Saves, Options, Achievements, Credits, Sound
  // Room, Support Room.
  if (!ACHIEVEMENTS().achievements().empty()) options.insert(options.begin() + 1, "Achievements");
  if ((context_.services().settings().is_on(setting::debug) || context_.services().settings().is_on(setting::all_saves)) && !get_all_saves().empty())
    options.insert(options.begin(), "All Saves");
  return options;
}

HookResult TitleExtrasState::start() {
  slide_in_from_right();
  menu_ = std::make_shared<menus::Main>(context_.game_state(), entries(), "title_menu_dark");
  return HookResult::None;
}

HookResult TitleExtrasState::begin() {
  fluid_.reset_on_change_state();
  // Back from the credits event: the menu fades in again.
  if (context_.state().prev_state() == "event") {
    context_.state().change("transition_in");
    return HookResult::Repeat;
  }
  return HookResult::None;
}

void TitleExtrasState::select(int) {
  context_.services().sound().play_sfx("Select 1");
  const std::string selection = current_text(*menu_);
  Value& memory = context_.memory();
  if (selection == "Credits") {
    GameState& game = context_.game_state();
    game.sweep();
    // Without an event queue, or when queue_event() reports false, the "credit" screen is used
    // instead.
    const bool event = game.events && game.events->queue_event("Global Credits");
    memory.set_item("next_state", Value(event ? "event" : "credit"));
    context_.state().change("transition_to");
    return;
  }
  for (const ExtraRow& row : EXTRA_SCREENS) {
    if (row.entry != selection) continue;
    if (row.hands_background)
      objects_.set("base_bg", objects_.get<PanoramaBackground>("title_bg"));
    memory.set_item("next_state", Value(std::string(row.next_state)));
    context_.state().change("transition_to");
    return;
  }
}

}  // namespace qv
