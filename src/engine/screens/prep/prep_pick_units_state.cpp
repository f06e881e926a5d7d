/*
 * Shows the party in a table where SELECT puts a unit on the map or takes it off again. start
 * fixes the row order in units_, which the table, the slot counts and the search for a pair-up
 * leader all use, and it stays the same while units come and go. select handles withdrawal and
 * splitting pairs, and passes the rest to deploy, which needs a free slot and then a tile or a
 * partner. On BACK the final deployment decides the order stored with the party.
 */
#include "engine/screens/prep/prep_pick_units_state.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/rescue_pairup_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/table_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/growth/hand_over.h"

namespace qv {
namespace {

constexpr engine::Point kTableAt{110, 24};
constexpr std::pair<int, int> kTableLayout{6, 2};
constexpr engine::Point kItemBoxAt{4, 44};
constexpr engine::Point kPickCardAt{110, 4};
constexpr engine::Point kFatigueCardAt{110, 132};
constexpr engine::Size kCardSize{132, 24};

// Any true value of "_fatigue" shows the card, but blocked bars units only when it is exactly 1.
// With 2, a tired unit is labelled and can still be picked.
bool fatigue_shown(const GameState& game) {
  return game.services().database().constants.is_on("fatigue") && game.game_vars.get("_fatigue").truthy();
}

// Reaching the maximum already counts: 10 of 10 is worn out.
bool worn_out(const UnitObject& unit) { return unit.get_fatigue() >= unit.get_max_fatigue(); }

}  // namespace

PrepPickUnitsState::PrepPickUnitsState(std::string name, GameContext& context)
    : State(std::move(name), context), context_(context) {}

PrepPickUnitsState::~PrepPickUnitsState() = default;

HookResult PrepPickUnitsState::start() {
  GameState& game = context_.game_state();
  fluid_ = FluidScroll();
  // The level's own placements first, then the deployed units, then the
  // rest, each group in party order.
  const UnitList party = game.get_units_in_party();
  // Emptied first, so that a second start does not list units twice.
  units_.clear();
  units_.reserve(party.size());
  for (const auto& unit : party)
    if (is_stuck(game, *unit)) units_.push_back(unit);
  // One pass for units on the map, one for the others. A party of A off the map, B deployed and C
  // stuck is listed as C, B, A; each unit lands in exactly one group.
  for (const bool deployed : {true, false})
    for (const auto& unit : party)
      if (!is_stuck(game, *unit) && unit->position.has_value() == deployed) units_.push_back(unit);

  // Rows are made straight from units_, so an index there is also a row in the table; begin counts
  // on this.
  menu_ = std::make_unique<menus::Table>(game, nullptr, object_values(units_), kTableLayout,
                                         menus::MenuPlacement::at(kTableAt.x, kTableAt.y));
  menu_->set_mode("position");
  bg_ = create_background("rune_background");
  // Stored so that other screens can go on using the same background object.
  context_.memory_objects().set<PanoramaBackground>("prep_bg", bg_);
  pick_card_ = create_base_surf(kCardSize.w, kCardSize.h, "menu_bg_white");
  fatigue_card_ = create_base_surf(kCardSize.w, kCardSize.h);
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult PrepPickUnitsState::begin() {
  fluid_.reset_on_change_state();
  GameState& game = context_.game_state();
  // The info screen may have scrolled to another unit; the table follows to the one last shown. A
  // unit not in the list leaves the selection alone.
  if (const auto shown = unit_from_memory(game, "current_unit")) {
    const auto found = std::find(units_.begin(), units_.end(), shown);
    if (found != units_.end()) menu_->move_to(static_cast<int>(found - units_.begin()));
  }
  // Cleared after use, so that an old entry does not move the selection the next time this screen
  // begins.
  context_.memory().set_item(Value("current_unit"), Value());
  return HookResult::None;
}

// Null when the table's current value is not a unit, so select and INFO both test for it.
std::shared_ptr<UnitObject> PrepPickUnitsState::current_unit() const {
  const MenuValue current = menu_->get_current();
  const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&current);
  return unit ? *unit : nullptr;
}

HookResult PrepPickUnitsState::take_input(std::string_view event) {
  const bool first_push = fluid_.update();
  for (const std::string& direction : fluid_.get_directions()) {
    context_.sound().play_sfx("Select 5");
    if (direction == "DOWN") menu_->move_down(first_push);
    else if (direction == "UP") menu_->move_up(first_push);
    else if (direction == "LEFT") menu_->move_left(first_push);
    else if (direction == "RIGHT") menu_->move_right(first_push);
  }

  GameState& game = context_.game_state();
  if (event == "SELECT") {
    select(current_unit());
  } else if (event == "BACK") {
    // Runs before the screen is left, while the final deployment can still be read from units_.
    order_party();
    context_.sound().play_sfx("Select 4");
    context_.state().change("transition_pop");
  } else if (event == "INFO") {
    const auto unit = current_unit();
    if (!unit) return HookResult::None;
    context_.sound().play_sfx("Select 1");
    // The info screen scrolls through the party in its own order, not in the order of this table.
    Value scroll = Value::list();
    for (const auto& living : game.get_units_in_party()) scroll.push_back(living->memo_key());
    Value& memory = context_.memory();
    memory.set_item(Value("scroll_units"), std::move(scroll));
    memory.set_item(Value("current_unit"), unit->memo_key());
    memory.set_item(Value("next_state"), Value("info_menu"));
    context_.state().change("transition_to");
  }
  return HookResult::None;
}

void PrepPickUnitsState::select(const std::shared_ptr<UnitObject>& unit) {
  GameState& game = context_.game_state();
  if (!unit) {
    context_.sound().play_sfx("Error");
    return;
  }
  // A unit with a position is already deployed, so selecting it means withdrawing it.
  if (unit->position) {
    // Units the level itself has placed and those tagged "Required" must stay; only a sound
    // answers.
    if (is_stuck(game, *unit) || unit->has_tag("Required")) {
      context_.sound().play_sfx("Select 4");
      return;
    }
    context_.sound().play_sfx("Select 1");
    // A carrier lets its partner go first; the partner stays off the map.
    if (unit->traveler)
      if (const auto partner = game.get_unit(*unit->traveler))
        action::apply(std::make_shared<Separate>(game, unit, partner, std::nullopt, false));
    action::apply(std::make_shared<LeaveMap>(unit));
    return;
  }
  // Under pair-up rules a unit without a position may still be in the battle, held by a carrier.
  // Selecting it then takes it out of the pair and leaves it off the map, and the carrier stays.
  if (pairup_rules_on(context_.services().database()))
    if (const auto carrier = carrier_on_map(game, *unit)) {
      context_.sound().play_sfx("Select 1");
      action::apply(std::make_shared<Separate>(game, carrier, unit, std::nullopt, false));
      return;
    }
  deploy(unit);
}

// "Blacklist" bars a unit whatever the fatigue settings. Otherwise three things must hold
// together: the fatigue rule is on, "_fatigue" is the number 1, and the unit is worn out.
bool PrepPickUnitsState::blocked(const UnitObject& unit) const {
  if (unit.has_tag("Blacklist")) return true;
  const Value fatigue = context_.game_state().game_vars.get("_fatigue");
  return context_.services().database().constants.is_on("fatigue") && fatigue.is_int() && fatigue.as_int() == 1 && worn_out(unit);
}

void PrepPickUnitsState::deploy(const std::shared_ptr<UnitObject>& unit) {
  GameState& game = context_.game_state();
  if (blocked(*unit)) {
    context_.sound().play_sfx("Select 4");
    return;
  }
  const SlotCounts counts = slot_counts();
  // With 8 of 8 slots taken the pick is ignored without a sound.
  if (counts.occupied >= counts.slots) return;
  // A free tile is preferred; pairing up is tried only when none is left.
  if (const std::optional<Point> tile = game.get_next_formation_spot()) {
    context_.sound().play_sfx("Select 1");
    action::apply(std::make_shared<ArriveOnMap>(unit, *tile));
    // Comes after the arrival, so the unit starts its stay on the map with fresh turn flags.
    action::apply(std::make_shared<Reset>(unit));
    return;
  }
  if (!pairup_rules_on(context_.services().database())) return;
  // Every tile is taken but slots are left: the pick joins the first
  // deployed unit that carries nobody.
  const auto leader = std::find_if(units_.begin(), units_.end(), [&](const auto& other) {
    // Only units on formation tiles qualify, which leaves out those standing elsewhere on the map.
    // The search follows table order, so the topmost match becomes the leader.
    return is_formation_tile(game, other->position) && !other->traveler;
  });
  if (leader == units_.end()) return;
  context_.sound().play_sfx("Select 1");
  action::apply(std::make_shared<PairUp>(unit, *leader));
}

// Sorts by where units are now, not by where they were at start. For rows A, B, C with A withdrawn
// and the others deployed, the stored order is B, C, A; within each group the table order is kept.
void PrepPickUnitsState::order_party() {
  std::vector<NID> order;
  order.reserve(units_.size());
  for (const bool deployed : {true, false})
    for (const auto& unit : units_)
      if (unit->position.has_value() == deployed) order.push_back(unit->nid);
  context_.game_state().party().party_prep_manage_sort_order = std::move(order);
}

// Counted afresh on each call, so the card and the limit in deploy always agree.
PrepPickUnitsState::SlotCounts PrepPickUnitsState::slot_counts() const {
  const GameState& game = context_.game_state();
  return {occupied_slots(game, units_), slot_count(game)};
}

HookResult PrepPickUnitsState::update() {
  menu_->update();
  return HookResult::None;
}

void PrepPickUnitsState::draw_pick_units_card(Surface& surf) {
  // One font for each of the six pieces, with the numbers in blue; the two lists must stay in
  // step.
  static const std::vector<std::string> fonts{"text", "text-blue", "text", "text-blue", "text", "text-blue"};
  static const std::vector<std::string> colors;
  const SlotCounts counts = slot_counts();
  // The pieces are rewritten in place each frame: short numbers need no
  // new memory.
  card_pieces_.resize(6);
  card_pieces_[0] = "Pick ";
  // Shows what is left to pick: 8 slots with 3 occupied read "Pick 5 units  3/8".
  card_pieces_[1] = std::to_string(counts.slots - counts.occupied);
  card_pieces_[2] = " units  ";
  card_pieces_[3] = std::to_string(counts.occupied);
  card_pieces_[4] = "/";
  card_pieces_[5] = std::to_string(counts.slots);
  engine::blit(surf, pick_card_, kPickCardAt);
  render_text(surf, fonts, card_pieces_, colors, {kPickCardAt.x + 8, kPickCardAt.y + 4});
}

void PrepPickUnitsState::draw_fatigue_card(Surface& surf, const UnitObject& unit) const {
  engine::blit(surf, fatigue_card_, kFatigueCardAt);
  // The tag is tested before fatigue, as in blocked, so a tired unit that is also blacklisted
  // reads "Away".
  const char* key = unit.has_tag("Blacklist") ? "Away" : worn_out(unit) ? "Fatigued" : "Ready!";
  // Centred on the card: 110 + 132 / 2 = 176.
  render_text(surf, {"text"}, {translate(key)}, {}, {kFatigueCardAt.x + kCardSize.w / 2, kFatigueCardAt.y + 4},
              HAlignment::CENTER);
}

Surface PrepPickUnitsState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  const auto unit = current_unit();
  // The item box follows the table's selection and is left out when no unit is selected.
  if (unit) menus::draw_unit_items(surface, kItemBoxAt, context_.game_state(), unit, {.include_top = true});
  draw_pick_units_card(surface);
  if (unit && fatigue_shown(context_.game_state())) draw_fatigue_card(surface, *unit);
  // Drawn last, so the table lies over the background and cards.
  menu_->draw(surface);
  return surface;
}

}  // namespace qv
