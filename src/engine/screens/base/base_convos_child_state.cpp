/*
 * Shows the game's base_convos, a map from nid to a viewed flag, as submenu rows. Rows and flags
 * are matched by position, so both are taken from the same map and renewed together in begin,
 * since events run above the list may have changed it.
 */
#include "engine/screens/base/base_convos_child_state.h"

#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/menu_value.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

std::vector<std::string> BaseConvosChildState::get_options() const {
  return context_.game_state().base_convos.keys();
}

std::vector<bool> BaseConvosChildState::viewed() const {
  std::vector<bool> flags;
  for (const auto& [nid, seen] : context_.game_state().base_convos) flags.push_back(seen);
  return flags;
}

HookResult BaseConvosChildState::start() {
  // The base start creates menu_, so it must come before set_ignore.
  const HookResult result = BaseChildMenuState::start();
  menu_->set_ignore(viewed());
  return result;
}

HookResult BaseConvosChildState::begin() {
  GameState& g = context_.game_state();
  if (g.base_convos.empty()) {
    context_.state().back();
    return HookResult::Repeat;
  }
  BaseChildMenuState::begin();
  menu_->update_options(text_values(get_options()));
  // Set after the options, so that the flags meet the new rows.
  menu_->set_ignore(viewed());
  const Value song = g.game_vars.get("_base_music");
  if (song.is_string() && !song.as_string().empty()) context_.services().sound().fade_in(song.as_string());
  return HookResult::None;
}

void BaseConvosChildState::select() {
  GameState& g = context_.game_state();
  const std::string nid = current_text(*menu_);
  const bool* seen = g.base_convos.find(nid);
  // A nid that is not in the map, or one already viewed, is passed over without a sound.
  if (!seen || *seen) return;
  context_.services().sound().play_sfx("Select 1");
  // Marked before the trigger, so the conversation's own events already find it viewed.
  g.base_convos.set(nid, true);
  EventTrigger trigger{"on_base_convo"};
  trigger.extra = Value::dict({{"base_convo", Value(nid)}, {"unit", Value(nid)}});
  g.events->trigger(trigger);
}

}  // namespace qv
