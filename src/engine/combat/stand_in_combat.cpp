/*
 * Turns a request for combat into a controller that finishes in one update. Both entry points,
 * start_combat and engage, meet in make, which looks up the defender and builds the controller.
 * start_combat also requests the "combat" state and queues the controller, while engage hands it
 * to its caller. The first update goes back one state, records the attack, then picks the next
 * states from the origin, the attacker's condition, the item's menu hooks and canto.
 */
#include "engine/combat/stand_in_combat.h"

#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/logging.h"

namespace qv {

StandInCombat::StandInCombat(GameState& game, std::shared_ptr<UnitObject> attacker,
                             std::shared_ptr<UnitObject> defender, std::shared_ptr<ItemObject> main_item,
                             CombatOrigin origin)
    : game_(game),
      attacker_(std::move(attacker)),
      defender_(std::move(defender)),
      main_item_(std::move(main_item)),
      origin_(origin) {}

bool StandInCombat::update() {
  // Set before the work below, so a repeated call neither leaves a second state nor marks the
  // attack again.
  if (done_) return true;
  done_ = true;
  game_.state().back();  // "combat"
  // With no attacker, going back is all that happens and no further state is requested.
  if (attacker_) {
    action::apply(std::make_shared<HasAttacked>(attacker_));
    handle_state_stack();
  }
  return true;
}

void StandInCombat::to_free_and_wait() {
  game_.state().clear();
  game_.state().change("free");
  game_.state().change("wait");
}

// The first case that holds decides what follows the combat.
void StandInCombat::handle_state_stack() {
  UnitObject& attacker = *attacker_;
  // Asked after update has applied HasAttacked, but before any branch below changes the unit's
  // marks or movement.
  const bool canto = skill_system::has_canto(attacker, defender_.get());
  if (origin_ == CombatOrigin::Event) return;
  if (origin_ == CombatOrigin::AI) {
    // With canto the computer's unit gets no "wait" here, and no state is requested in its place.
    if (!canto) game_.state().change("wait");
    return;
  }
  if (attacker.is_dying) {
    to_free_and_wait();
    return;
  }
  // Tested before canto, so a unit with both gets the menu.
  if (attacker.team == "player" && item_system::menu_after_combat(&attacker, main_item_.get())) {
    // update has already applied HasAttacked; without HasNotAttacked after it, the menu would open
    // with the attack still marked.
    if (item_system::can_attack_after_combat(&attacker, main_item_.get())) {
      action::apply(std::make_shared<HasNotAttacked>(attacker_));
      action::apply(std::make_shared<HasTraded>(attacker_));
    }
    game_.state().change("menu");
    return;
  }
  if (canto) {
    // A unit without a position leaves the cursor where it is.
    if (game_.cursor && attacker.position) game_.cursor->set_pos(*attacker.position);
    game_.state().change("move");
    action::apply(std::make_shared<SetMovementLeft>(attacker_, skill_system::canto_movement(attacker, defender_.get())));
    if (game_.cursor) game_.cursor->place_arrows();
    return;
  }
  to_free_and_wait();
}

std::unique_ptr<StandInCombat> StandInCombatInteraction::make(const std::shared_ptr<UnitObject>& attacker,
                                                              std::optional<Point> target,
                                                              const std::shared_ptr<ItemObject>& item,
                                                              CombatOrigin origin) {
  std::shared_ptr<UnitObject> defender;
  // Stays null without a target, without a board or on an empty tile. The board gives a plain
  // pointer, so shared_unit supplies the owning one that the controller keeps.
  if (target && game_.board)
    if (UnitObject* found = game_.board->get_unit(*target)) defender = game_.shared_unit(*found);
  QV_INFO("{} uses {} on ({}, {}); the combat is not played yet", attacker ? attacker->nid : std::string("?"),
          item ? item->name : std::string("nothing"), target ? target->x : -1, target ? target->y : -1);
  return std::make_unique<StandInCombat>(game_, attacker, std::move(defender), item, origin);
}

void StandInCombatInteraction::start_combat(const std::shared_ptr<UnitObject>& unit, Point target,
                                            const std::shared_ptr<ItemObject>& item, bool, bool ai_combat) {
  game_.state().change("combat");
  game_.combat_instance.push_back(make(unit, target, item, ai_combat ? CombatOrigin::AI : CombatOrigin::Player));
}

std::unique_ptr<CombatController> StandInCombatInteraction::engage(const std::shared_ptr<UnitObject>& attacker,
                                                                   const std::vector<std::vector<Point>>& positions,
                                                                   const std::shared_ptr<ItemObject>& main_item) {
  std::optional<Point> target;
  // Only the first position of the first list counts: {{(3,4), (5,6)}, {(7,8)}} gives (3,4).
  if (!positions.empty() && !positions.front().empty()) target = positions.front().front();
  // No "combat" state is requested here, yet the controller's first update goes back one state, so
  // the caller must have entered it.
  return make(attacker, target, main_item, CombatOrigin::Player);
}

}  // namespace qv
