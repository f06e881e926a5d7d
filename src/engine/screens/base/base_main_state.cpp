/*
 * Builds a menu whose rows depend on game variables, constants, settings and the party, then turns
 * a chosen row into a state change or into events. start() reads the overworld flag before it
 * calls populate_options(), which greys "Continue" by it, and keeps the rows' events in a list
 * parallel to the menu. take_input() hands the chosen text to select(), which looks it up in the
 * table of built-in entries and otherwise falls back to the row's events by index. That index
 * holds only while the menu and the stored events keep the same order.
 */
#include "engine/screens/base/base_main_state.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "data/database/database.h"
#include "engine/core/map_state.h"
#include "engine/core/memory_objects.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/level_view.h"
#include "engine/menus/choice_menu.h"
#include "engine/objects/level_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/base/base_background.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

// Far enough from the left edge for the menu hand (12 pixels left of the
// rows) to show whole.
constexpr int kMenuX = 12;
constexpr int kMenuCentreY = 80;
constexpr int kRowHeight = 16;
constexpr int kWindowBorder = 8;

// What choosing a built-in entry does.
enum class Act {
  push,           // push the target state directly
  transition_to,  // fade to the target state
  child_menu,     // open the target submenu beside this menu
  save,           // fade to the save screen
};

struct BuiltIn {
  std::string_view text;
  Act act;
  std::string_view target;
};

// In the order a chosen text is compared; a project entry with one of
// these texts acts as the built-in one.
constexpr std::array<BuiltIn, 10> kBuiltIns = {{
    {"Debug", Act::push, "debug"},
    {"Manage", Act::transition_to, "base_manage"},
    {"Market", Act::transition_to, "base_market_select"},
    {"Convos", Act::child_menu, "base_convos_child"},
    {"Supports", Act::transition_to, "base_supports"},
    {"Codex", Act::child_menu, "base_codex_child"},
    {"Options", Act::transition_to, "settings_menu"},
    {"Save", Act::save, {}},
    {"Continue", Act::push, "transition_pop"},
    {"Bonus EXP", Act::transition_to, "base_bexp_select"},
}};

// A constant the catalog does not hold counts as off; contains() is asked first so that is_on() is
// not called for an unknown nid.
bool constant_on(const ConstantCatalog& constants, std::string_view nid) {
  return constants.contains(nid) && constants.is_on(nid);
}

bool in_support_pair(const Database& database, const UnitObject& unit) {
  return std::ranges::any_of(database.support_pairs, [&](const auto& pair) {
    return pair.unit1 == unit.nid || pair.unit2 == unit.nid;
  });
}

// Element i of a list variable, or nothing.
Value element(const Value& list, std::size_t i) {
  if (!list.is_list() || i >= list.items().size()) return Value();
  return list.items()[i];
}

// A position past the end appends, since it is capped at the list's size. populate_options() uses
// this for texts, greyed flags and events alike, which keeps the three in step.
template <typename T>
void insert_at(std::vector<T>& list, std::size_t at, T value) {
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), std::move(value));
}

}  // namespace

BaseMainState::BaseMainState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseMainState::~BaseMainState() = default;

BaseMainState::Options BaseMainState::populate_options() const {
  GameState& g = context_.game_state();
  const std::vector<std::shared_ptr<UnitObject>> party = g.get_units_in_party();
  Options o;
  o.texts = {"Manage", "Codex", "Options", "Save", "Continue"};
  o.greyed = {party.empty(), false, false, false, is_from_overworld_};
  // The optional rows go in from the back of the menu to the front, so each fixed position still
  // counts from the five basic rows. With everything on, the inserts at 2, 2, 1 and 0 give Debug,
  // Manage, Market, Codex, Bonus EXP, Supports, Options, Save, Continue; "Bonus EXP" precedes
  // "Supports" because it is inserted later at the same place.
  const auto insert = [&](std::size_t at, std::string text, bool greyed) {
    insert_at(o.texts, at, std::move(text));
    insert_at(o.greyed, at, greyed);
  };
  if (g.game_vars.get("_supports").truthy() && constant_on(context_.services().database().support_constants, "base_convos")) {
    const bool paired = std::ranges::any_of(party, [this](const auto& unit) { return in_support_pair(context_.services().database(), *unit); });
    insert(2, "Supports", !paired);
  }
  if (constant_on(context_.services().database().constants, "bexp")) insert(2, "Bonus EXP", false);
  if (g.game_vars.get("_base_market").truthy()) insert(1, "Market", g.market_items.empty());
  if (context_.services().settings().is_on(setting::debug)) insert(0, "Debug", false);
  // One empty event per built-in row, sized only after those rows are complete; the loop below
  // then adds to texts, flags and events at the same index.
  o.events.assign(o.texts.size(), Value());

  const Value names = g.game_vars.get("_base_additional_options");
  const Value disabled = g.game_vars.get("_base_options_disabled");
  const Value events = g.game_vars.get("_base_options_events");
  const std::size_t count = names.is_list() ? names.items().size() : 0;
  // Project rows go just before "Options", in their list's order. With only the five basic rows it
  // stands at 2, so two project rows take 2 and 3 and "Options" moves to 4.
  const auto options_at = static_cast<std::size_t>(std::ranges::find(o.texts, "Options") - o.texts.begin());
  for (std::size_t i = 0; i < count; ++i) {
    // A name that is not a string still gets a row, with empty text, so that i keeps pointing at
    // the matching flag and event.
    const Value& name = names.items()[i];
    insert(options_at + i, name.is_string() ? name.as_string() : std::string(), element(disabled, i).truthy());
    insert_at(o.events, options_at + i, element(events, i));
  }
  return o;
}

HookResult BaseMainState::start() {
  GameState& g = context_.game_state();
  fade_in_music();
  if (g.cursor) {
    g.cursor->hide();
    g.cursor->autocursor();
  }
  if (LevelView* level = context_.level_view())
    if (BoundaryInterface* boundary = level->boundary()) boundary->hide();
  bg_ = base_background(g, objects_);
  is_from_overworld_ = g.is_displaying_overworld();

  Options options = populate_options();
  events_on_option_select_ = std::move(options.events);
  const int shown = std::min(static_cast<int>(options.texts.size()), MAX_SHOWN);
  // Centres the window on y 80 by the rows it shows, at most nine: five rows give 80 - (80 + 8) /
  // 2 = 36 and nine give 4.
  const int y = kMenuCentreY - (kRowHeight * shown + kWindowBorder) / 2;
  MenuValues values(options.texts.begin(), options.texts.end());
  menu_ = std::make_shared<menus::Choice>(g, nullptr, values, menus::MenuPlacement::at(kMenuX, y));
  menu_->set_limit(MAX_SHOWN);
  menu_->set_ignore(options.greyed);

  g.events->trigger(EventTrigger{"on_base_start"});
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseMainState::begin() {
  fluid_.reset_on_change_state();
  fade_in_music();
  return HookResult::None;
}

void BaseMainState::fade_in_music() {
  // start() and begin() both come here; with no song set, or an empty one, the sound thread is
  // left as it is.
  const Value song = context_.game_state().game_vars.get("_base_music");
  if (song.is_string() && !song.as_string().empty()) context_.services().sound().fade_in(song.as_string());
}

HookResult BaseMainState::take_input(std::string_view event) {
  // The cursor moves before the event is looked at, so SELECT acts on the row it has just reached.
  move_title_menu(context_.sound(), *menu_, fluid_);
  if (event == "BACK") {
    if (is_from_overworld_) context_.state().back();
  } else if (event == "SELECT") {
    context_.services().sound().play_sfx("Select 1");
    select(current_text(*menu_));
  }
  return HookResult::None;
}

void BaseMainState::select(const std::string& text) {
  const auto built_in = std::ranges::find(kBuiltIns, text, &BuiltIn::text);
  if (built_in == kBuiltIns.end()) {
    // Texts outside the table are project rows, found by position because two of them may share a
    // text.
    start_project_events(menu_->get_current_index());
    return;
  }
  Value& memory = context_.memory();
  StateMachine& state = context_.state();
  switch (built_in->act) {
    case Act::push:
      state.change(built_in->target);
      break;
    case Act::transition_to:
      memory.set_item("next_state", Value(std::string(built_in->target)));
      state.change("transition_to");
      break;
    case Act::child_menu:
      memory.set_item("option_owner", Value(text));
      // Ownership is shared: the child can hold the menu it opens beside while this state goes on
      // using it.
      objects_.set<menus::Simple>("option_menu", menu_);
      state.change(built_in->target);
      break;
    case Act::save:
      memory.set_item("save_kind", Value("base"));
      memory.set_item("next_state", Value(is_from_overworld_ ? "title_save" : "in_chapter_save"));
      state.change("transition_to");
      break;
  }
}

void BaseMainState::start_project_events(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= events_on_option_select_.size()) return;
  const Value& event = events_on_option_select_[static_cast<std::size_t>(index)];
  if (!event.is_string() || event.as_string().empty()) return;
  GameState& g = context_.game_state();
  // Without a level the lookup gets an empty level nid. More than one prefab may match, and each
  // is triggered by its own nid.
  const std::string level_nid = g.level() ? g.level()->nid : std::string();
  for (const EventPrefab* prefab : context_.services().database().events.get_by_nid_or_name(event.as_string(), level_nid))
    g.events->trigger_specific_event(prefab->nid());
}

HookResult BaseMainState::update() {
  menu_->update();
  return HookResult::None;
}

Surface BaseMainState::draw(Surface surface) {
  if (context_.game_state().game_vars.get("_base_transparent").truthy())
    surface = draw_battle_map(context_, std::move(surface));
  else if (bg_)
    bg_->draw(surface);
  // When event_over_base() holds, only the menu is left out; the backdrop or the map is already
  // drawn.
  if (!event_over_base(context_.state())) menu_->draw(surface);
  return surface;
}

}  // namespace qv
