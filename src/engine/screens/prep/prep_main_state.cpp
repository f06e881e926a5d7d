/*
 * Builds the preparation menu, opens the screen behind each entry, and closes itself once "Fight"
 * is accepted. start places the required units, then _prep_start sets up music, map display,
 * background and menu from options(). The names, flags and events in Options run in parallel, so a
 * menu row is also an index into the stored events, which choose depends on. leave drops the menu
 * and starts a short fade, and update pops the screen when the fade has run out.
 */
#include "engine/screens/prep/prep_main_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/prep/prep_funcs.h"
#include "engine/sound/sound_thread.h"
#include "utilities/value.h"

namespace qv {
namespace {

constexpr int kVisibleRows = 8;
constexpr std::int64_t kCloseMs = 300;

// The entries that open a screen through a fade.
struct ScreenEntry {
  std::string_view entry;
  std::string_view screen;
};
// choose compares these names with the menu text letter for letter, so they must match the ones in
// populate_options.
constexpr std::array<ScreenEntry, 3> kScreens = {{
    {"Pick Units", "prep_pick_units"},
    {"Manage", "prep_manage"},
    {"Options", "settings_menu"},
}};

// A missing or short list answers with a null value. An extra entry without an enabled flag is
// therefore greyed out, and one without an event starts nothing.
Value list_item(const Value& list, std::size_t index) {
  if (!list.is_sequence() || index >= list.items().size()) return Value();
  return list.items()[index];
}

bool party_has_living_unit(GameState& game) { return !game.get_units_in_party().empty(); }

}  // namespace

PrepMainState::PrepMainState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

PrepMainState::~PrepMainState() = default;

// Both optional entries go to the front, "Debug" last, so it stands above "Pick Units" when both
// are on. The flags and events are sized only after that, to match the final names.
PrepMainState::Options PrepMainState::populate_options(GameState& game) {
  Options options;
  options.names = {"Manage", "Formation", "Options", "Save", "Fight"};
  if (game.level_vars.get("_prep_pick").truthy()) options.names.insert(options.names.begin(), "Pick Units");
  if (game.services().settings().is_on(setting::debug)) options.names.insert(options.names.begin(), "Debug");
  options.disabled.assign(options.names.size(), false);
  options.disabled.front() = !party_has_living_unit(game);
  options.events.assign(options.names.size(), std::nullopt);

  const Value extras = game.game_vars.get("_prep_additional_options");
  if (!extras.is_sequence() || extras.items().empty()) return options;
  const Value enabled = game.game_vars.get("_prep_options_enabled");
  const Value events = game.game_vars.get("_prep_options_events");
  // Found once, before any extra goes in. Extras are placed from here on and push "Options" down:
  // at index 2, two extras land at 2 and 3 and "Options" moves to 4, with the extras still in
  // their own order.
  const auto at = static_cast<std::size_t>(
      std::find(options.names.begin(), options.names.end(), "Options") - options.names.begin());
  for (std::size_t i = 0; i < extras.items().size(); ++i) {
    const Value event = list_item(events, i);
    const auto place = static_cast<std::ptrdiff_t>(at + i);
    options.names.insert(options.names.begin() + place, extras.items()[i].str());
    // The project stores which entries are enabled, the menu which are disabled, hence the
    // negation. All three lists must get their insertion at the same place to stay in step.
    options.disabled.insert(options.disabled.begin() + place, !list_item(enabled, i).truthy());
    options.events.insert(options.events.begin() + place,
                          event.is_string() ? std::optional<std::string>(event.as_string()) : std::nullopt);
  }
  return options;
}

std::optional<std::string> PrepMainState::deployment_refusal(GameState& game) {
  const auto party = game.get_units_in_party();
  // Only units with a position of their own count, so a carried partner adds nothing.
  const auto deployed =
      static_cast<std::int64_t>(std::count_if(party.begin(), party.end(), [](const auto& u) { return u->position.has_value(); }));
  const Value minimum_var = game.level_vars.get("_minimum_deployment");
  const std::int64_t minimum = minimum_var.is_int() ? minimum_var.as_int() : 0;
  if (minimum > 0) {
    // The minimum is capped at the party's size, so a small party can still fight. With a minimum
    // of 5 and 3 units in the party, 3 deployed are enough; 2 are refused, and the banner still
    // says 5.
    if (deployed >= std::min<std::int64_t>(minimum, static_cast<std::int64_t>(party.size()))) return std::nullopt;
    if (minimum == 1) return "Must select at least 1 unit!";
    return "Must select at least " + std::to_string(minimum) + " units!";
  }
  // Without a positive minimum, one deployed unit is enough.
  if (deployed > 0) return std::nullopt;
  return "Must select at least one unit!";
}

bool PrepMainState::check_deployment(GameState& game) {
  std::optional<std::string> refusal = deployment_refusal(game);
  if (!refusal) return true;
  game.sound().play_sfx("Select 4");
  // The banner is queued before "alert" opens, so that screen has something to show.
  game.alerts.push_back(Value::make_record("Custom", Value::dict({{"text", Value(std::move(*refusal))}})));
  game.state().change("alert");
  return false;
}

void PrepMainState::start_option_events(GameState& game, const std::optional<std::string>& event) {
  if (!event || !game.events) return;
  // Outside a level the name is empty. More than one event may match, and each match is triggered.
  const std::string level = game.level_nid().value_or("");
  for (const EventPrefab* prefab : game.services().database().events.get_by_nid_or_name(*event, level))
    game.events->trigger_specific_event(prefab->nid());
}

void PrepMainState::fade_in_prep_music(GameState& game) {
  const Value song = game.game_vars.get("_prep_music");
  // No song set, or an empty name, leaves the music as it is.
  if (song.is_string() && !song.as_string().empty()) game.services().sound().fade_in(song.as_string());
}

PrepMainState::Options PrepMainState::options() { return populate_options(game_context_.game_state()); }

void PrepMainState::_prep_start() {
  GameState& game = game_context_.game_state();
  fade_in_prep_music(game);
  if (LevelView* level = game_context_.level_view()) {
    if (LevelCursor* cursor = level->cursor()) {
      cursor->hide();
      cursor->autocursor();
    }
    if (BoundaryInterface* boundary = level->boundary()) boundary->hide();
  }
  create_background();
  // Goes through the virtual options(), so a derived screen can reuse this whole setup with
  // entries of its own.
  Options options = this->options();
  // Kept beside the menu because choose needs them later; names and flags are used up in the lines
  // below.
  events_on_option_select_ = std::move(options.events);
  MenuValues values(options.names.begin(), options.names.end());
  menu_ = std::make_shared<menus::Choice>(game, nullptr, values, menus::MenuPlacement::center());
  menu_->set_limit(kVisibleRows);
  menu_->set_ignore(options.disabled);
  fade_out_ = false;
  last_update_ = 0;
}

void PrepMainState::create_background() {
  bg_ = std::make_shared<SpriteBackground>(game_context_.services().sprites().get("focus_fade"), true);
}

HookResult PrepMainState::start() {
  GameState& game = game_context_.game_state();
  setup_units(game);
  _prep_start();
  // Triggered last, when the units are placed and the menu and background exist.
  if (game.events) game.events->trigger(EventTrigger{.nid = "on_prep_start"});
  return HookResult::None;
}

HookResult PrepMainState::begin() {
  fluid.reset_on_change_state();
  fade_in_prep_music(game_context_.game_state());
  return HookResult::None;
}

HookResult PrepMainState::take_input(std::string_view event) {
  // Once leave has run there is no menu, so a second SELECT during the fade cannot start anything.
  if (fade_out_ || !menu_) return HookResult::None;
  menu_->handle_mouse();
  // Mouse and scrolling are handled before SELECT is looked at, so the entry chosen is the one
  // highlighted after this input.
  scroll_menu(game_context_.sound(), fluid, *menu_);
  if (event != "SELECT") return HookResult::None;
  game_context_.sound().play_sfx("Select 1");
  // A copy, so the text passed to choose lives on even when "Fight" resets the menu.
  const MenuValue current = menu_->get_current();
  const int index = menu_->get_current_index();
  if (const auto* text = std::get_if<std::string>(&current)) choose(*text, index);
  return HookResult::None;
}

// The built-in names are tested first and the row number only at the end. An extra entry that
// bears a built-in name would run the built-in action, not its event.
void PrepMainState::choose(const std::string& entry, int index) {
  GameState& game = game_context_.game_state();
  Value& memory = context().memory();
  if (entry == "Debug") {
    context().state().change("debug");
    return;
  }
  for (const ScreenEntry& screen : kScreens) {
    if (entry != screen.entry) continue;
    // "transition_to" fades out and then opens the screen named here, so the name must be set
    // first.
    memory.set_item(Value("next_state"), Value(screen.screen));
    context().state().change("transition_to");
    return;
  }
  if (entry == "Formation") {
    if (bg_) bg_->fade_out();
    // The background is shared, not given away: the formation screen draws its fade and brings it
    // back on BACK, while bg_ still refers to it for this menu.
    game_context_.memory_objects().set<SpriteBackground>("_prep_outline", bg_);
    context().state().change("prep_formation");
  } else if (entry == "Save") {
    memory.set_item(Value("save_kind"), Value("prep"));
    memory.set_item(Value("next_state"), Value("in_chapter_save"));
    context().state().change("transition_to");
  } else if (entry == "Fight") {
    if (check_deployment(game)) leave();
  } else if (index >= 0 && static_cast<std::size_t>(index) < events_on_option_select_.size()) {
    start_option_events(game, events_on_option_select_[static_cast<std::size_t>(index)]);
  }
}

// Resetting the menu is what stops input and menu drawing; the time kept here is the start of the
// closing fade.
void PrepMainState::leave() {
  if (bg_) bg_->fade_out();
  menu_.reset();
  fade_out_ = true;
  last_update_ = context().get_time();
}

HookResult PrepMainState::update() {
  // The pop waits until more than 300 ms have passed: accepted at 1000, the screen is still there
  // at 1300 and goes at 1301.
  if (fade_out_) {
    // Popped from within its own update: the stack removes it after the frame.
    if (context().get_time() - last_update_ > kCloseMs) context().state().back();
    return HookResult::None;
  }
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface PrepMainState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  // Makes the background if the screen is drawn before _prep_start has done so.
  if (!bg_) create_background();
  bg_->draw(surface);
  if (menu_) menu_->draw(surface);
  return surface;
}

}  // namespace qv
