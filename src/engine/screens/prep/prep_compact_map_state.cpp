/*
 * Reuses the main preparation menu with a shorter list of entries and its own way of closing.
 * Input goes to the base class first; once that has begun leaving, the update only waits for the
 * delay and then removes two states from the stack.
 */
#include "engine/screens/prep/prep_compact_map_state.h"

#include <utility>

#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/menus/choice_menu.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {

constexpr std::int64_t kCloseMs = 300;

}  // namespace

PrepCompactMapState::PrepCompactMapState(std::string name, GameContext& context)
    : PrepMainState(std::move(name), context) {}

PrepMainState::Options PrepCompactMapState::populate_options(const Services& services) {
  Options options;
  options.names = {"Formation", "Options", "Save", "Fight"};
  // Debug goes in before the other two lists are sized, so all three have five items with it and
  // four without.
  if (services.settings().is_on(setting::debug)) options.names.insert(options.names.begin(), "Debug");
  options.disabled.assign(options.names.size(), false);
  options.events.assign(options.names.size(), std::nullopt);
  return options;
}

// The hook through which the base class obtains its entries; the work stays in the static
// function, which needs only the services.
PrepMainState::Options PrepCompactMapState::options() { return populate_options(game_context().services()); }

HookResult PrepCompactMapState::start() {
  // The compact screen below already placed the units and fired the
  // preparation's trigger.
  _prep_start();
  return HookResult::None;
}

HookResult PrepCompactMapState::take_input(std::string_view event) {
  PrepMainState::take_input(event);
  // Checked after the base class has seen the event, so BACK cannot start a second exit once
  // leaving has begun.
  if (!leaving() && event == "BACK") {
    game_context().sound().play_sfx("Select 4");
    context().state().change("transition_pop");
  }
  return HookResult::None;
}

HookResult PrepCompactMapState::update() {
  // While leaving, the menu is no longer updated and only the closing delay counts.
  if (!leaving()) {
    if (menu()) menu()->update();
    return HookResult::None;
  }
  if (context().get_time() - closing_since() > kCloseMs) {
    // This screen and the compact screen below it go together.
    context().state().back();
    context().state().back();
  }
  return HookResult::None;
}

}  // namespace qv
