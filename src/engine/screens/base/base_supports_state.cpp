/*
 * Runs a two-part screen: a table of units and, beside it, a panel with the support partners of
 * the selected unit. start gathers the units from the party or the database, chooses the matching
 * kind of panel and builds the table; begin starts the music. take_input sends each direction and
 * event to the table or the panel according to in_display_, and refreshes the panel when the
 * selected unit changes. The two parts are linked by the unit's nid alone, which lets live units
 * and database prefabs share the same path.
 */
#include "engine/screens/base/base_supports_state.h"

#include <algorithm>
#include <limits>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/base/support_display.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::pair<int, int> kTableLayout{9, 1};
constexpr int kMusicFade = 50;

bool in_any_pair(const Database& database, std::string_view nid) {
  return std::ranges::any_of(database.support_pairs, [&](const SupportPairPrefab& pair) {
    return pair.unit1 == nid || pair.unit2 == nid;
  });
}

// The base fills the table with live units and the extras with prefab pointers; this reads the nid
// from either. A null pointer or another kind of value gives an empty string.
std::string nid_of(const MenuValue& value) {
  if (const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value); unit && *unit) return (*unit)->nid;
  if (const auto* prefab = std::get_if<const UnitPrefab*>(&value); prefab && *prefab) return (*prefab)->nid;
  return {};
}

// Catalog position; a unit the catalog lacks sorts last.
std::size_t catalog_position(const Database& database, const std::string& nid) {
  return database.units.contains(nid) ? database.units.index(nid) : std::numeric_limits<std::size_t>::max();
}

}  // namespace

BaseSupportsState::BaseSupportsState(std::string name, GameContext& context, MemoryObjects& objects,
                                     SupportReplays replays)
    : State(std::move(name), context), context_(context), objects_(objects), replays_(std::move(replays)) {}

// Defined here, where the table and panel types are complete, because the header only declares
// them and unique_ptr needs the full type to delete them.
BaseSupportsState::~BaseSupportsState() = default;

HookResult BaseSupportsState::start() {
  GameState& g = context_.game_state();
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  units_.clear();
  if (is_extras()) {
    // With this constant on, the extras list units that no playthrough has met, though still only
    // those that belong to a support pair.
    const bool fully_unlocked = context_.services().database().constants.contains("title_full_support") && context_.services().database().constants.is_on("title_full_support");
    for (const UnitPrefab& unit : context_.services().database().units)
      if ((fully_unlocked || RECORDS().check_unit_loaded(unit.nid)) && in_any_pair(context_.services().database(), unit.nid)) units_.emplace_back(&unit);
    display_ = std::make_unique<ExtrasSupportDisplay>(context_, fully_unlocked, replays_);
  } else {
    for (const std::shared_ptr<UnitObject>& unit : g.get_units_in_party())
      if (!unit->dead && in_any_pair(context_.services().database(), unit->nid)) units_.emplace_back(unit);
    display_ = std::make_unique<SupportDisplay>(context_);
  }
  // With nobody to show, the state goes back before a table is built. menu_ is then still null,
  // which is why the methods below test it before use.
  if (units_.empty()) {
    context_.services().sound().play_sfx("Error");
    context_.state().back();
    return HookResult::None;
  }
  // Sorting comes before the table is built, since the table is given units_ in this order and the
  // INFO list repeats it. The stable sort keeps units missing from the catalog, which share one
  // key, in their gathered order.
  std::ranges::stable_sort(units_, {}, [this](const MenuValue& unit) { return catalog_position(context_.services().database(), nid_of(unit)); });
  menu_ = std::make_unique<menus::Table>(g, nullptr, units_, kTableLayout, menus::MenuPlacement::at(4, 4));
  menu_->set_mode("unit");
  show_current_unit();
  in_display_ = false;
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseSupportsState::begin() {
  fluid_.reset_on_change_state();
  Value song;
  if (is_extras()) {
    // A title song held in the persistent records wins over the project's constant. If neither
    // gives a non-empty string, no fade is started.
    song = RECORDS().get("_music_title_screen");
    if (!song.is_string() || song.as_string().empty()) song = context_.services().database().constants.value("music_main");
  } else {
    song = context_.game_state().game_vars.get("_base_music");
  }
  if (song.is_string() && !song.as_string().empty())
    context_.services().sound().fade_in(song.as_string(), {.fade_in = kMusicFade});
  return HookResult::None;
}

std::string BaseSupportsState::current_unit_nid() const { return menu_ ? nid_of(menu_->get_current()) : std::string(); }

void BaseSupportsState::show_current_unit() { display_->update_entry(current_unit_nid()); }

// Sets both flags together, so the panel's cursor is drawn according to where the input goes.
void BaseSupportsState::focus_panel(bool on) {
  in_display_ = on;
  display_->draw_cursor = on;
}

HookResult BaseSupportsState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  SoundController& sound = context_.services().sound();
  const bool first_push = fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  const auto due = [&](std::string_view d) { return std::ranges::find(directions, d) != directions.end(); };

  // The order matters: the mouse may pick another unit, so the panel is brought up to date before
  // it handles the mouse itself. Otherwise it would test the pointer against the previous unit's
  // entries.
  menu_->handle_mouse();
  if (display_->unit_nid() != current_unit_nid()) show_current_unit();
  display_->handle_mouse();

  // At most one direction is acted on in a call: vertical wins over horizontal, and DOWN over UP
  // when both are due.
  if (due("DOWN") || due("UP")) {
    const bool down = due("DOWN");
    if (in_display_) {
      if (down ? display_->move_down(first_push) : display_->move_up(first_push)) sound.play_sfx("Select 6");
    } else {
      if (down ? menu_->move_down(first_push) : menu_->move_up(first_push)) sound.play_sfx("Select 6");
      show_current_unit();
    }
  } else if (due("RIGHT")) {
    if (in_display_) {
      sound.play_sfx(display_->move_right(first_push) ? "TradeRight" : "Error");
    } else {
      sound.play_sfx("TradeRight");
      focus_panel(true);
    }
  } else if (due("LEFT")) {
    if (in_display_) {
      // A failed move means there is nothing further left in the panel, so the focus returns to
      // the table instead of giving an error sound.
      if (display_->move_left(first_push)) {
        sound.play_sfx("TradeRight");
      } else {
        focus_panel(false);
        sound.play_sfx("Select 6");
      }
    }
  }

  if (event == "BACK") {
    if (in_display_) {
      sound.play_sfx("TradeRight");
      focus_panel(false);
    } else {
      sound.play_sfx("Select 4");
      context_.state().change("transition_pop");
    }
  } else if (event == "SELECT") {
    if (in_display_) {
      if (!display_->click_selection()) sound.play_sfx("Error");
    } else {
      sound.play_sfx("TradeRight");
      focus_panel(true);
    }
  } else if (event == "INFO" && !is_extras()) {
    sound.play_sfx("Select 1");
    // The info screen's data is put in shared memory before the state change is requested. Units
    // are passed as nids, in table order, so that its scrolling can follow this list.
    Value scroll = Value::list();
    for (const MenuValue& unit : units_) scroll.push_back(Value(nid_of(unit)));
    context_.memory().set_item("scroll_units", scroll);
    context_.memory().set_item("current_unit", Value(current_unit_nid()));
    context_.memory().set_item("next_state", Value("info_menu"));
    context_.state().change("transition_to");
  }
  return HookResult::None;
}

HookResult BaseSupportsState::update() {
  // While the panel has the focus the table is not updated, though draw still shows it.
  if (menu_ && !in_display_) menu_->update();
  return HookResult::None;
}

Surface BaseSupportsState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  if (menu_) menu_->draw(surface);
  if (display_) display_->draw(surface);
  return surface;
}

}  // namespace qv
