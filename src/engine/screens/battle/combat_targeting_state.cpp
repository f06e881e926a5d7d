/*
 * Lets the player pick target tiles for an item and then starts the combat with them. start()
 * reads the item and any earlier picks from memory and fills selection_ with the valid tiles;
 * take_input() moves the cursor among these and adds each pick to prev_targets_. next_target()
 * then asks for another tile or goes on to next_sub_item(), which opens a new screen for the next
 * part of a sequence item or calls engage(). Progress passes between such screens through the
 * memory keys sequence_item_index and prev_targets.
 */
#include "engine/screens/battle/combat_targeting_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/component_system/item_system.h"
#include "engine/core/input_manager.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/hud/pennant.h"
#include "engine/hud/map_hud.h"
#include "engine/map/boundary_interface.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/objects/item_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/command_memory.h"
#include "engine/screens/battle/command_screen.h"

namespace qv {
namespace {

// A sequence item without sub-items counts as a plain item, which also keeps `subitems.size() - 1`
// in start() from wrapping around.
bool is_sequence_item(const ItemObject& item) { return item.has_component("sequence_item") && !item.subitems.empty(); }

// An item that gives no number of targets has one.
int targets_of(UnitObject* unit, ItemObject* item) { return item_system::num_targets(unit, item).value_or(1); }

hud::MapHud* forecast(GameContext& context) {
  LevelView* level = context.level_view();
  return level ? level->ui_view() : nullptr;
}

}  // namespace

CombatTargetingState::CombatTargetingState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

CombatTargetingState::~CombatTargetingState() = default;

std::optional<Point> CombatTargetingState::cursor_position() const {
  LevelCursor* cursor = level_cursor(game_context_);
  return cursor ? cursor->get_position() : std::nullopt;
}

void CombatTargetingState::move_cursor(Point pos) {
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->set_pos(pos);
}

HookResult CombatTargetingState::start() {
  GameState& g = game_context_.game_state();
  Value& memory = context().memory();
  LevelCursor* cursor = level_cursor(game_context_);
  cur_unit_ = cursor ? cursor->cur_unit() : nullptr;
  item_ = item_in_memory(g, memory.find("item"));
  const Value* index = memory.find("sequence_item_index");
  // A missing, non-integer or negative index counts as 0, the first sub-item.
  sequence_item_index_ = index && index->is_int() && index->as_int() > 0 ? std::size_t(index->as_int()) : 0;
  prev_targets_ = points_in_memory(memory.find("prev_targets"));
  const Value* ability = memory.find("ability");
  ability_name_ = ability && ability->is_string() ? ability->as_string() : std::string();
  // A later targeting starts clean.
  memory.set_item(Value("sequence_item_index"), Value(0));
  memory.set_item(Value("prev_targets"), Value::list());
  process_next_target_asap_ = false;
  // The methods called further down use the unit, the item and the target system without testing
  // them, so this check has to stay ahead of them.
  if (!cur_unit_ || !item_ || !g.target_system) {
    g.state().back();
    return HookResult::None;
  }
  if (is_sequence_item(*item_)) {
    parent_item_ = item_;
    // An index past the end falls back to the last sub-item: 5 becomes 2 in an item with three.
    sequence_item_index_ = std::min(sequence_item_index_, parent_item_->subitems.size() - 1);
    item_ = parent_item_->subitems[sequence_item_index_];
  }
  // Counted after item_ has been switched to the sub-item, so this is the number of targets for
  // that part and not for the whole sequence.
  num_targets_ = targets_of(cur_unit_.get(), item_.get());
  current_target_idx_ = 0;

  const auto targets = g.target_system->get_valid_targets(*cur_unit_, *item_);
  selection_ = SelectionHelper(std::vector<Point>(targets.begin(), targets.end()));
  // The parent's rule decides whether a tile picked for an earlier sub-item may be used again.
  // Repeats within one sub-item go by that item's own rule, in next_target().
  if (parent_item_ && !item_system::allow_same_target(cur_unit_.get(), parent_item_.get()))
    for (const Point& picked : prev_targets_) selection_.remove_target(picked);
  if (selection_.count() == 0) {
    // A later sub-item left without a target: the combat takes the picks
    // made so far.
    if (parent_item_ && !prev_targets_.empty()) engage();
    else g.state().back();
    return HookResult::None;
  }

  const Point from = cursor_position().value_or(cur_unit_->position.value_or(Point{}));
  std::optional<Point> first;
  // Healing starts the cursor from the health of the units on the tiles, other items from the
  // nearest tile. A tile without a unit has no health to give.
  if (is_heal(*item_)) {
    first = selection_.get_least_hp(from, [&g](Point pos) -> std::optional<TileUnitHealth> {
      const UnitObject* unit = g.board ? g.board->get_unit(pos) : nullptr;
      if (!unit) return std::nullopt;
      return TileUnitHealth{unit->get_hp(), unit->get_max_hp()};
    });
  } else {
    first = selection_.get_closest(from);
  }
  if (first) move_cursor(*first);
  attacker_assist_.reset();
  find_strike_partners(first);

  if (hud::MapHud* view = forecast(game_context_)) {
    if (ability_name_ == "Spells") view->prepare_spell_info();
    else view->prepare_attack_info();
  }
  show_highlights();
  if (num_targets_ > 1 && item_system::allow_less_than_max_targets(cur_unit_.get(), item_.get()))
    pennant_ = std::make_unique<Pennant>(game_context_.services().sprites(), "Press START to confirm targets.");
  else
    pennant_.reset();
  return HookResult::None;
}

// The flag is set when SELECT had to open the item list first, so that pick is completed only once
// this screen is on top again. It is cleared before next_target() because that calls begin()
// itself and would otherwise be entered a second time.
HookResult CombatTargetingState::begin() {
  fluid.reset_on_change_state();
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->combat_show();
  if (process_next_target_asap_) {
    process_next_target_asap_ = false;
    next_target();
  }
  return HookResult::None;
}

// A partner picked with AUX stays until `clear_attacker` is given.
void CombatTargetingState::find_strike_partners(std::optional<Point> target, bool clear_attacker) {
  GameState& g = game_context_.game_state();
  if (clear_attacker) attacker_assist_.reset();
  // The defender's partner depends on the target and is worked out anew on each call, while the
  // attacker's is filled in only when there is none. On an empty tile the defender passed on is
  // null.
  defender_assist_.reset();
  UnitObject* defender = target && g.board ? g.board->get_unit(*target) : nullptr;
  const auto [attacker_partner, defender_partner] =
      g.target_system->find_strike_partners(cur_unit_.get(), defender, item_.get());
  if (defender_partner) defender_assist_ = g.shared_unit(*defender_partner);
  if (attacker_partner && !attacker_assist_) attacker_assist_ = g.shared_unit(*attacker_partner);
}

// Everything in reach gets the light colour; the splash around the cursor and its own tile then
// get the full one. The cursor's tile is added separately, so it is marked even if the splash
// leaves it out.
void CombatTargetingState::show_highlights() {
  GameState& g = game_context_.game_state();
  HighlightController* highlight = level_highlight(game_context_);
  if (!highlight) return;
  highlight->remove_highlights();
  const bool spell = item_system::is_spell(cur_unit_.get(), item_.get());
  const HighlightKind full = spell ? HighlightKind::spell : HighlightKind::attack;
  const HighlightKind light = spell ? HighlightKind::spell_splash : HighlightKind::splash;
  highlight->add_highlights(g.target_system->get_attackable_positions(*cur_unit_, item_.get()), light);
  if (const auto at = cursor_position()) {
    for (const Point& pos : item_system::splash_positions(cur_unit_.get(), item_.get(), *at))
      highlight->add_highlight(pos, full);
    highlight->add_highlight(*at, full);
  }
}

void CombatTargetingState::refresh() {
  if (hud::MapHud* view = forecast(game_context_)) view->reset_info();
  show_highlights();
}

HookResult CombatTargetingState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) {
    return std::find(directions.begin(), directions.end(), d) != directions.end();
  };
  // Takes the search as a member pointer, so that the four directions share one test: when no tile
  // is found that way, the cursor stays.
  const auto step = [&](std::optional<Point> (SelectionHelper::*search)(Point) const) {
    if (const auto at = cursor_position())
      if (const auto next = (selection_.*search)(*at)) move_cursor(*next);
  };
  // Vertical and horizontal are tested apart, so a diagonal makes two steps in one frame. The
  // second step reads the cursor again and starts where the first ended.
  if (due("DOWN")) step(&SelectionHelper::get_down);
  else if (due("UP")) step(&SelectionHelper::get_up);
  if (due("LEFT")) step(&SelectionHelper::get_left);
  else if (due("RIGHT")) step(&SelectionHelper::get_right);

  std::optional<Point> mouse;
  if (g.camera) mouse = selection_.handle_mouse(game_context_.services().input().get_mouse_position(), *g.camera);
  if (mouse) move_cursor(*mouse);

  if (event == "INFO") {
    info();
  } else if (event == "AUX") {
    aux();
  } else if (event == "BACK") {
    game_context_.sound().play_sfx("Select 4");
    g.state().back();
    return HookResult::Repeat;
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    // Counted before next_target() compares it with num_targets_. With two targets, the first
    // SELECT makes it 1, and 1 < 2 can ask for another tile; the second makes it 2 and the picking
    // ends.
    ++current_target_idx_;
    const Point at = cursor_position().value_or(Point{});
    prev_targets_.push_back(at);
    UnitObject* target = g.board ? g.board->get_unit(at) : nullptr;
    if (item_system::targets_items(cur_unit_.get(), item_.get()) && target) {
      context().memory().set_item(Value("target"), target->memo_key());
      // Which sub-item the item list serves; read once there.
      if (parent_item_) context().memory().set_item(Value("sequence_item_index"), Value(sequence_item_index_));
      g.state().change("item_targeting");
      process_next_target_asap_ = true;
    } else {
      next_target();
    }
  } else if (event == "START") {
    // Ends the picking early, but only after at least one pick. In a sequence item this closes the
    // current sub-item alone; the ones after it still get their turn.
    if (item_system::allow_less_than_max_targets(cur_unit_.get(), item_.get()) && current_target_idx_ > 0) {
      game_context_.sound().play_sfx("Select 1");
      next_sub_item();
    }
  }

  // Comparing with the last mouse tile keeps a resting pointer from playing the sound and
  // rebuilding the highlights on each frame.
  if (!directions.empty() || (mouse && mouse != previous_mouse_pos_)) {
    if (mouse) previous_mouse_pos_ = mouse;
    const auto at = cursor_position();
    find_strike_partners(at ? selection_.get_closest(*at) : std::nullopt);
    game_context_.sound().play_sfx("Select 6");
    refresh();
  }
  return HookResult::None;
}

// A unit out of vision is treated like an empty tile: INFO then toggles the enemy attack ranges,
// and nothing shows that somebody stands there.
void CombatTargetingState::info() {
  GameState& g = game_context_.game_state();
  const auto at = cursor_position();
  UnitObject* unit = at && g.board && g.board->in_vision(*at) ? g.board->get_unit(*at) : nullptr;
  if (unit) {
    game_context_.sound().play_sfx("Select 1");
    Value& memory = context().memory();
    memory.set_item(Value("next_state"), Value("info_menu"));
    memory.set_item(Value("current_unit"), unit->memo_key());
    memory.set_item(Value("scroll_units"), Value::list({unit->memo_key()}));
    g.state().change("transition_to");
    return;
  }
  game_context_.sound().play_sfx("Select 3");
  if (LevelView* level = game_context_.level_view())
    if (BoundaryInterface* boundary = level->boundary()) boundary->toggle_all_enemy_attacks();
}

// Without the "pairup" constant AUX jumps to the next target. With it, AUX goes through the
// adjacent allies whose weapon can join a dual strike, provided that a partner is already set, at
// least two allies qualify and the item has a single target.
void CombatTargetingState::aux() {
  GameState& g = game_context_.game_state();
  if (!game_context_.services().database().constants.is_on("pairup")) {
    if (const auto next = selection_.get_next(cursor_position().value_or(Point{-1, -1}))) move_cursor(*next);
    game_context_.sound().play_sfx("Select 6");
    refresh();
    return;
  }
  std::vector<UnitObject*> allies;
  for (UnitObject* ally : g.target_system->get_adj_allies(*cur_unit_)) {
    ItemObject* weapon = ally->get_weapon().get();
    if (weapon && !item_system::cannot_be_dual_strike_partner(ally, weapon)) allies.push_back(ally);
  }
  if (!attacker_assist_ || allies.size() < 2 || num_targets_ != 1) return;
  const auto current = std::find(allies.begin(), allies.end(), attacker_assist_.get());
  // With three allies and the current one at index 2, (2 + 1) % 3 wraps to 0. A partner who is not
  // in the list also leads to index 0.
  const std::size_t next = current == allies.end() ? 0 : std::size_t(current - allies.begin() + 1) % allies.size();
  attacker_assist_ = g.shared_unit(*allies[next]);
  refresh();
}

// The tile just picked is still in selection_, hence `count() > 1`: if it is the last one, an item
// that forbids repeats has nothing more to offer, and the picking ends short of num_targets_.
void CombatTargetingState::next_target() {
  const bool same = item_system::allow_same_target(cur_unit_.get(), item_.get());
  if (current_target_idx_ < num_targets_ && (same || selection_.count() > 1)) {
    if (!same) {
      if (const auto at = cursor_position()) {
        selection_.remove_target(*at);
        // Searched after the removal, so that the cursor moves to a tile that can still be picked
        // and not back to the one just used.
        if (const auto nearest = selection_.get_closest(*at)) move_cursor(*nearest);
      }
    }
    begin();
    show_highlights();
    return;
  }
  next_sub_item();
}

void CombatTargetingState::next_sub_item() {
  GameState& g = game_context_.game_state();
  // In a sequence of three, indices 0 and 1 open a screen for the next part, and index 2 goes on
  // to the combat.
  if (parent_item_ && sequence_item_index_ + 1 < parent_item_->subitems.size()) {
    Value& memory = context().memory();
    memory.set_item(Value("sequence_item_index"), Value(sequence_item_index_ + 1));
    memory.set_item(Value("prev_targets"), points_value(prev_targets_));
    // A fresh screen for the next sub-item reads and clears both keys.
    g.state().back();
    // Has to follow back(), so that the new screen takes the place of this one. The other way
    // round, the pop would take off the new screen.
    g.state().change("combat_targeting");
    return;
  }
  engage();
}

// One entry per item used: each sub-item of a sequence item takes as many
// of the picks, in order, as it has targets (a sub-item reached when the
// picks ran out gets none).
std::vector<std::vector<Point>> CombatTargetingState::target_list() const {
  if (!parent_item_) return {prev_targets_};
  std::vector<std::vector<Point>> entries;
  std::size_t c = 0;
  for (const auto& sub : parent_item_->subitems) {
    // The lower bound of 0 keeps a negative count from turning into a huge std::size_t.
    const std::size_t n = std::size_t(std::max(0, targets_of(cur_unit_.get(), sub.get())));
    const std::size_t from = std::min(c, prev_targets_.size());
    // Both ends are held to the number of picks. Sub-items with 2, 1 and 2 targets and the picks
    // A, B, C, D give the ranges 0 to 2, 2 to 3 and 3 to 4, so the last sub-item gets D alone.
    const std::size_t to = std::min(c + n, prev_targets_.size());
    entries.emplace_back(prev_targets_.begin() + std::ptrdiff_t(from), prev_targets_.begin() + std::ptrdiff_t(to));
    c += n;
  }
  return entries;
}

// Reached from next_sub_item() when the last part is done, and from start() when a later part
// finds no target but earlier picks exist.
void CombatTargetingState::engage() {
  GameState& g = game_context_.game_state();
  const std::vector<std::vector<Point>> entries = target_list();
  const std::shared_ptr<ItemObject> main_item = parent_item_ ? parent_item_ : item_;
  std::optional<Point> first;
  if (!entries.empty() && !entries.front().empty()) first = entries.front().front();
  // Passing false keeps the partner chosen with AUX. The defender's partner is worked out for the
  // first pick.
  find_strike_partners(first, false);
  cur_unit_->strike_partner = attacker_assist_;
  // With several picks no defender is given a partner, since defender_assist_ belongs to the first
  // pick alone.
  if (prev_targets_.size() == 1)
    if (UnitObject* defender = g.board ? g.board->get_unit(prev_targets_.front()) : nullptr)
      defender->strike_partner = defender_assist_;
  if (!g.interaction) return;
  // The parent goes in as the main item, not the sub-item of this screen, so that the entries
  // match its subitems one for one.
  g.combat_instance.push_back(g.interaction->engage(cur_unit_, entries, main_item));
  g.state().change("combat");
  Value& memory = context().memory();
  memory.set_item(Value("valid_weapons"), Value());
  memory.set_item(Value("valid_spells"), Value());
}

Surface CombatTargetingState::draw(Surface surface) {
  surface = MapState::draw(std::move(surface));
  GameState& g = game_context_.game_state();
  const auto at = cursor_position();
  // The second argument is true when the cursor is on the bottom row: y 14 on a map 15 tiles high.
  if (pennant_) pennant_->draw(surface, at && g.tilemap() && at->y >= g.tilemap()->height - 1);
  if (!at || !cur_unit_ || !item_ || !g.board) return surface;
  // A unit hidden by fog gets no preview unless the item ignores fog.
  UnitObject* target = g.board->in_vision(*at) || item_system::ignore_fog_of_war(cur_unit_.get(), item_.get())
                           ? g.board->get_unit(*at)
                           : nullptr;
  hud::MapHud* view = forecast(game_context_);
  if (!target || !view) return surface;
  if (item_system::targets_items(cur_unit_.get(), item_.get())) {
    // Runs parallel to target->items; true marks an item that the restriction rules out.
    std::vector<bool> greyed;
    for (const auto& held : target->items)
      greyed.push_back(!item_system::item_restrict(cur_unit_.get(), item_.get(), target, held.get()));
    view->draw_trade_preview(*target, surface, greyed);
  } else if (item_system::is_weapon(cur_unit_.get(), item_.get())) {
    // Worked out on every drawn frame for the tile under the cursor. Passing false leaves a
    // partner chosen with AUX in the preview.
    find_strike_partners(*at, false);
    view->draw_attack_info(surface, *cur_unit_, *item_, *target, attacker_assist_.get(), defender_assist_.get());
  } else {
    view->draw_spell_info(surface, *cur_unit_, *item_, *target);
  }
  return surface;
}

// The highlights and the forecast belong to the level's view, not to this screen, and would
// outlast it if they were not cleared here.
void CombatTargetingState::end() {
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
  if (hud::MapHud* view = forecast(game_context_)) view->reset_info();
}

}  // namespace qv
