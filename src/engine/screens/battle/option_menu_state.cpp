/*
 * Builds the map's option rows and carries out the chosen one. start makes options_ and menu_ from
 * the same list, so the menu's index also selects the option, and neither may be reordered alone.
 * take_input feeds direction presses to both the menu and the debug sequence, and SELECT goes to
 * choose, which matches the row by name. Screens behind a fade are noted in the shared memory
 * under next_state, by which begin recognises a return from one. Confirmations leave the menu in
 * the shared object slot, and the destructor takes it out again.
 */
#include "engine/screens/battle/option_menu_state.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_state.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/rules/guide_lore.h"
#include "engine/screens/battle/battle_saves.h"
#include "engine/screens/battle/free_state.h"
#include "engine/screens/turnwheel/turnwheel_option.h"
#include "engine/sound/sound_thread.h"
#include "utilities/value.h"

namespace qv {
namespace {

constexpr int kVisibleRows = 9;
// The memory key choose writes before leaving through a fade, and begin reads and clears.
constexpr std::string_view NEXT_STATE = "next_state";

// The screens opened through a fade; coming back from one, the menu fades
// in again.
struct ScreenOption {
  std::string_view option;
  std::string_view screen;
};
// choose matches the option names and begin the screen names, so an entry here covers both ways.
// The row itself still has to be added in build_options.
constexpr std::array<ScreenOption, 4> kScreens = {{
    {"Unit", "unit_menu"},
    {"Objective", "objective_menu"},
    {"Guide", "base_guide"},
    {"Options", "settings_menu"},
}};

// The label keeps its spaces while the help key gets underscores: "Quit Game" has the help key
// "Quit_Game_desc".
OptionMenuState::Option built_in(std::string_view name) {
  std::string help(name);
  std::replace(help.begin(), help.end(), ' ', '_');
  return {std::string(name), help + "_desc", false, std::nullopt};
}

// The item of a game-variable list, or nothing past its end.
Value list_item(const Value& list, std::size_t index) {
  if (!list.is_sequence() || index >= list.items().size()) return Value();
  return list.items()[index];
}

// Reads four parallel lists matched by index, with the names deciding how many rows there are.
// With three names and two events, the third row simply has no event.
std::vector<OptionMenuState::Option> custom_options(const GameState& g) {
  const Value names = g.game_vars.get("_custom_additional_options", Value::list());
  const Value disabled = g.game_vars.get("_custom_options_disabled", Value::list());
  const Value helps = g.game_vars.get("_custom_info_desc", Value::list());
  const Value events = g.game_vars.get("_custom_options_events", Value::list());
  std::vector<OptionMenuState::Option> out;
  if (!names.is_sequence()) return out;
  for (std::size_t i = 0; i < names.items().size(); ++i) {
    OptionMenuState::Option option;
    option.name = names.items()[i].str();
    const Value help = list_item(helps, i);
    option.help = help.is_string() ? help.as_string() : std::string();
    option.disabled = list_item(disabled, i).truthy();
    const Value event = list_item(events, i);
    // An empty event name is left unset, so choosing that row does not start a lookup.
    if (event.is_string() && !event.as_string().empty()) option.event = event.as_string();
    out.push_back(std::move(option));
  }
  return out;
}

}  // namespace

OptionMenuState::OptionMenuState(std::string name, GameContext& context, MemoryObjects& objects,
                                 DirectionSequence debug_access)
    : MapState(std::move(name), context),
      game_context_(context),
      objects_(objects),
      debug_access_(debug_access) {}

OptionMenuState::~OptionMenuState() {
  // The slot shares ownership and would keep the menu alive after this state. It is erased only
  // while it still holds this menu, so another screen's entry is left alone.
  if (menu_ && objects_.get<menus::Simple>("option_menu") == menu_) objects_.erase("option_menu");
}

std::vector<OptionMenuState::Option> OptionMenuState::build_options(const GameState& g) {
  std::vector<Option> options = {built_in("Unit"), built_in("Objective"), built_in("Options")};
  // Without a current mode the game counts as having no permadeath, and the row is "Save".
  const bool permadeath = g.current_mode && g.current_mode->permadeath;
  options.push_back(built_in(permadeath ? "Suspend" : "Save"));
  if (g.services().settings().is_on(setting::fullscreen)) options.push_back(built_in("Quit Game"));
  if (!g.is_roam()) options.push_back(built_in("End"));
  // These inserts use fixed positions, so their order matters. Guide goes in at 2, giving Unit,
  // Objective, Guide, Options; Turnwheel then goes in at 1 and Debug at 0, giving Debug, Unit,
  // Turnwheel, Objective, Guide, Options. With Turnwheel first, Guide would land ahead of
  // Objective.
  if (guide_unlocked(g)) options.insert(options.begin() + 2, built_in("Guide"));
  if (turnwheel_offered(g)) options.insert(options.begin() + 1, built_in("Turnwheel"));
  if (g.services().settings().is_on(setting::debug)) options.insert(options.begin(), built_in("Debug"));
  // Searched only after the inserts above, which would invalidate the iterator. "Options" is in
  // the list from the start, so the search succeeds, and the project's rows are not in yet, so one
  // with the same name cannot be found instead.
  const auto before_options =
      std::find_if(options.begin(), options.end(), [](const Option& o) { return o.name == "Options"; });
  const std::vector<Option> custom = custom_options(g);
  options.insert(before_options, custom.begin(), custom.end());
  return options;
}

HookResult OptionMenuState::start() {
  GameState& g = game_context_.game_state();
  if (LevelView* level = game_context_.level_view())
    if (LevelCursor* cursor = level->cursor()) cursor->hide();
  // The rows are built here and not in begin, so they stay as they were when a confirmation or
  // screen above closes.
  options_ = build_options(g);
  menu_ = menus::make_named_row_choice(g, options_);
  menu_->set_limit(kVisibleRows);
  key_history_.clear();
  return HookResult::None;
}

HookResult OptionMenuState::begin() {
  Value& memory = context().memory();
  const Value next_state = memory.get(NEXT_STATE);
  // Cleared as soon as it is read, so one return causes one fade. After "Guide" the entry is
  // "base_guide" and begin pushes "transition_in"; the begin after that finds nothing and takes
  // the ordinary path.
  memory.set_item(Value(NEXT_STATE), Value());
  const bool returning = next_state.is_string() && std::any_of(kScreens.begin(), kScreens.end(), [&](const auto& s) {
                           return s.screen == next_state.as_string();
                         });
  if (returning) {
    context().state().change("transition_in");
    return HookResult::Repeat;
  }
  fluid.reset_on_change_state();
  return HookResult::None;
}

// Records at most one direction a call, in the order tested, so DOWN and UP pressed together count
// as DOWN. The history stores views of these literals and not of the strings passed in, which do
// not outlive the caller.
void OptionMenuState::note_direction(const std::vector<std::string>& directions) {
  for (std::string_view direction : {"DOWN", "UP", "LEFT", "RIGHT"}) {
    if (std::find(directions.begin(), directions.end(), direction) == directions.end()) continue;
    key_history_.push_back(direction);
    // Keeps a sliding window of the last eight presses, so a wrong start does no harm. In the
    // default order, a third UP at the beginning pushes the first one out, and the sequence still
    // matches.
    if (key_history_.size() > debug_access_.size()) key_history_.erase(key_history_.begin());
    // The comparison includes the lengths, so a history of fewer than eight presses does not
    // match.
    if (std::equal(key_history_.begin(), key_history_.end(), debug_access_.begin(), debug_access_.end())) {
      game_context_.sound().play_sfx("Select 1");
      context().state().change("debug");
    }
    return;
  }
}

HookResult OptionMenuState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  // Repeats from a held direction move the menu but are not recorded, so holding UP counts as one
  // press.
  if (first_push) note_direction(directions);
  const auto due = [&](std::string_view d) {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
  };
  menu_->handle_mouse();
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
    // The index is checked before use, so one outside the rows, as an empty menu might give,
    // chooses nothing.
    if (index >= 0 && index < static_cast<int>(options_.size())) return choose(g, options_[std::size_t(index)]);
  } else if (event == "INFO") {
    menu_->toggle_info();
  }
  return HookResult::None;
}

// Built-in names are tested before a row's event. A project option that shares a name such as
// "Unit" or "End" therefore gets the built-in behaviour, and its event is not started.
HookResult OptionMenuState::choose(GameState& g, const Option& option) {
  const std::string& name = option.name;
  const bool confirm_end = game_context_.services().settings().is_on(setting::confirm_end);
  if (name == "End") {
    if (confirm_end) {
      confirm(name);
      return HookResult::None;
    }
    // The menu is popped before the phase ends, as the confirmed path does with its two pops.
    context().state().back();
    end_player_phase(game_context_);
    return HookResult::Repeat;
  }
  if (name == "Suspend" || name == "Save") {
    if (confirm_end) confirm(name);
    else if (name == "Suspend") suspend(game_context_);
    else battle_save(game_context_);
    return HookResult::None;
  }
  // Quitting asks even when the confirm_end setting is off.
  if (name == "Quit Game") {
    confirm(name);
    return HookResult::None;
  }
  for (const ScreenOption& screen : kScreens) {
    if (name != screen.option) continue;
    context().memory().set_item(Value(NEXT_STATE), Value(screen.screen));
    context().state().change("transition_to");
    return HookResult::None;
  }
  if (name == "Turnwheel") {
    choose_turnwheel(g);
  } else if (name == "Debug") {
    context().state().change("debug");
  } else if (option.event && g.events) {
    const std::string level = g.level_nid().value_or("");
    // The name may match several events, and each match is started. Without a current level the
    // lookup gets an empty level name.
    for (const EventPrefab* prefab : game_context_.services().database().events.get_by_nid_or_name(*option.event, level))
      g.events->start_event(prefab->nid());
  }
  return HookResult::None;
}

void OptionMenuState::confirm(std::string_view owner) {
  // The owner and the menu must both be stored before the push, because the confirmation reads
  // them in its begin.
  context().memory().set_item(Value("option_owner"), Value(std::string(owner)));
  // Stored as menus::Simple, the type under which the confirmation and the destructor look it up.
  objects_.set<menus::Simple>("option_menu", menu_);
  context().state().change("option_child");
}

HookResult OptionMenuState::update() {
  menu_->update();
  return HookResult::None;
}

Surface OptionMenuState::draw(Surface surface) {
  // The map is drawn first so that the menu lies over it.
  surface = MapState::draw(std::move(surface));
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
