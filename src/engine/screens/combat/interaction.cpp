/*
 * Starts combats and decides how each one is shown. start_combat() repeats the target once per
 * strike of each item, changes to the "combat" state and queues a controller, while engage() hands
 * the controller back to its caller. Both go through build(), which has expand() flatten the
 * positions into parallel lists of entries and choose() pick the kind of combat from them. Within
 * choose(), has_animation() is asked only about a single entry that has a main target and no
 * splash.
 */
#include "engine/screens/combat/interaction.h"

#include <cstdlib>
#include <utility>

#include "engine/board/game_board.h"
#include "engine/combat/base_combat.h"
#include "engine/screens/combat/map_combat.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/input_manager.h"
#include "engine/core/reach_painter.h"
#include "engine/core/settings.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// A sequence item without sub-items counts as a plain item, so the combat still has one item to
// use.
bool is_sequence(const ItemObject& item) { return item.has_component("sequence_item") && !item.subitems.empty(); }

// The items the combat uses, one per element: each sub-item of a sequence
// item in order, else the main item alone.
std::vector<std::shared_ptr<ItemObject>> used_items(const std::shared_ptr<ItemObject>& main_item) {
  // With no main item the list still holds one null element, so start_combat() makes one element
  // of positions for it.
  if (main_item && is_sequence(*main_item)) return main_item->subitems;
  return {main_item};
}

}  // namespace

CombatStart::CombatStart(GameState& game, BattleAnimLookup lookup, DuelMaker duel)
    : game_(game), lookup_(std::move(lookup)), duel_(std::move(duel)) {}

// Packs the two flags into StartOptions and leaves the other options at their defaults.
void CombatStart::start_combat(const UnitPtr& unit, Point target, const ItemPtr& item, bool skip, bool ai_combat) {
  StartOptions options;
  options.engage.skip = skip;
  options.ai_combat = ai_combat;
  start_combat(unit, target, item, options);
}

void CombatStart::start_combat(const UnitPtr& unit, std::optional<Point> target, const ItemPtr& item,
                               const StartOptions& options) {
  // One element per item: the target repeated once per target the item
  // strikes.
  std::vector<std::vector<Point>> positions;
  for (const ItemPtr& used : used_items(item)) {
    // No answer, or one below 1, counts as a single strike. An item with 3 targets aimed at (4, 5)
    // yields that tile three times; with no target tile the element stays empty whatever the
    // count.
    const int count = std::max(1, item_system::num_targets(unit.get(), used.get()).value_or(1));
    positions.push_back(target ? std::vector<Point>(count, *target) : std::vector<Point>{});
  }
  game_.state().change("combat");
  const CombatFlags flags{options.ai_combat, options.event_combat, options.engage.arena_combat};
  // build() gets the combat's flags apart from the engage options because StartOptions carries two
  // of them, ai_combat and event_combat, outside `engage`.
  game_.combat_instance.push_back(build(unit, positions, item, options.engage, flags));
}

std::unique_ptr<CombatController> CombatStart::engage(const UnitPtr& attacker,
                                                      const std::vector<std::vector<Point>>& positions,
                                                      const ItemPtr& main_item) {
  return engage(attacker, positions, main_item, EngageOptions{});
}

// The four lists in the result grow together, so index i describes the same entry in each.
// Positions {{A, A}, {}} with two sub-items give three entries: two of the first item aimed at A
// and one of the second with no position, no main target and no splash.
CombatEntries CombatStart::expand(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                                  const ItemPtr& main_item) const {
  const std::vector<ItemPtr> items = used_items(main_item);
  CombatEntries entries;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Elements of positions beyond the last sub-item fall back to the main item.
    const ItemPtr& item = i < items.size() ? items[i] : main_item;
    if (positions[i].empty()) {
      entries.items.push_back(item);
      entries.positions.emplace_back();
      entries.main_targets.emplace_back();
      entries.splashes.emplace_back();
      continue;
    }
    for (const Point& position : positions[i]) {
      const SplashAnswer aim = item_system::splash(attacker.get(), item.get(), position);
      entries.items.push_back(item);
      entries.positions.emplace_back(position);
      entries.main_targets.push_back(aim.main);
      entries.splashes.push_back(aim.splash);
    }
  }
  return entries;
}

// The order of the tests is the rule. An entry list that is empty or starts without a position
// gives Single even when a skip is asked for, and the skip comes before every test of how the
// combat would look. The tests further down read the front entry, which the first line has shown
// to exist.
CombatKind CombatStart::choose(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                               const CombatEntries& entries, const EngageOptions& options) const {
  if (entries.size() == 0 || !entries.positions.front()) return CombatKind::Single;
  if (options.skip) return CombatKind::Instant;
  if (positions.size() > 1 || entries.size() > 1) return CombatKind::Map;
  if (!entries.main_targets.front() || !entries.splashes.front().empty()) return CombatKind::Map;
  // A caller may state whether START is held; otherwise the input manager answers.
  const bool start_held = options.start_held.value_or(game_.services().input().is_pressed("START"));
  if (has_animation(attacker, entries.items.front().get(), entries.main_targets.front(), options.force_animation,
                    options.force_no_animation, start_held))
    return CombatKind::Duel;
  return CombatKind::Map;
}

std::unique_ptr<CombatController> CombatStart::engage(const UnitPtr& attacker,
                                                      const std::vector<std::vector<Point>>& positions,
                                                      const ItemPtr& main_item, const EngageOptions& options) {
  return build(attacker, positions, main_item, options, CombatFlags{.arena_combat = options.arena_combat});
}

// Every controller is made here. The entries are moved into the controller in the Instant and Map
// cases only, so the Duel case can read them and still fall through to Map with the list whole.
std::unique_ptr<CombatController> CombatStart::build(const UnitPtr& attacker,
                                                     const std::vector<std::vector<Point>>& positions,
                                                     const ItemPtr& main_item, const EngageOptions& options,
                                                     const CombatFlags& flags) {
  CombatEntries entries = expand(attacker, positions, main_item);
  std::unique_ptr<SimpleCombat> combat;
  // Single gives the attacker as both the user and the target, and needs no entries.
  switch (choose(attacker, positions, entries, options)) {
    case CombatKind::Single:
      combat = std::make_unique<BaseCombat>(game_, attacker, main_item, attacker, options.script, options.total_rounds);
      break;
    case CombatKind::Instant:
      combat = std::make_unique<SimpleCombat>(game_, attacker, main_item, std::move(entries), options.script,
                                              options.total_rounds);
      if (game_.highlight)
        if (ReachPainter* painter = game_.highlight->reach_painter()) painter->remove_all_highlights();
      break;
    case CombatKind::Duel:
      if (duel_) {
        UnitPtr defender;
        // The board answers with a plain pointer; the duel is handed shared ownership of that
        // unit, or null when there is no board or no unit.
        if (UnitObject* found = game_.board ? game_.board->get_unit(entries.main_targets.front()) : nullptr)
          defender = game_.shared_unit(*found);
        // Returns at once: the flags go to the duel maker as an argument, not through the
        // assignment at the end.
        return duel_(game_, attacker, entries.items.front(), defender, options, flags);
      }
      QV_INFO("No animated duel is installed: {} fights on the map", attacker->nid);
      [[fallthrough]];
    case CombatKind::Map:
      combat = std::make_unique<MapCombat>(game_, attacker, main_item, std::move(entries), options.script,
                                           options.total_rounds);
      break;
  }
  combat->flags = flags;
  return combat;
}

// Needs an attacker and another unit on the target tile, a wish for animation, and a battle
// animation on both sides. Without a lookup the answer is false.
bool CombatStart::has_animation(const UnitPtr& attacker, ItemObject* item, std::optional<Point> main_target,
                                bool force_animation, bool force_no_animation, bool start_held) const {
  UnitObject* defender = game_.board && main_target ? game_.board->get_unit(main_target) : nullptr;
  if (!defender || !attacker) return false;
  const std::string& setting = game_.services().settings().get(setting::animation);
  bool wanted = setting == "Always" || (setting == "Your Turn" && attacker->team == "player") ||
                (setting == "Combat Only" && truthy(skill_system::check_enemy(*attacker, defender)));
  // Holding START turns the setting's answer round: under "Always" it stops the animation, and
  // under a setting that would show none it asks for one.
  if (start_held) wanted = !wanted;
  // force_animation outweighs the setting and the button, and force_no_animation outweighs
  // force_animation. A unit striking itself gets no duel.
  if (defender == attacker.get() || !(wanted || force_animation) || force_no_animation) return false;
  // Distance in steps along the grid: from (2, 3) to (4, 2) it is 2 + 1 = 3. It counts as 1 when
  // either unit is off the map.
  const int distance = attacker->position && defender->position
                           ? std::abs(attacker->position->x - defender->position->x) +
                                 std::abs(attacker->position->y - defender->position->y)
                           : 1;
  if (!lookup_) return false;
  // The defender is looked up with the weapon it holds, at the same distance as the attacker.
  return lookup_(*attacker, item, distance) && lookup_(*defender, defender->get_weapon().get(), distance);
}

}  // namespace qv
