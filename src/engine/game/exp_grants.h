#pragma once
// The experience queue of the game as its pushers and the experience screen
// see it: one typed grant a unit, taken last in first out, and the mana a
// combat owes its player units. Everything that queues or takes a grant
// goes through these functions, so the queue's stored form stays in one
// place.
//
// A grant's combat object is the presented scene that hosts the experience
// screen (a promotion scene, later an animated duel). It is a live object:
// the queue entry names it and the game's memory objects hold it until the
// grant is taken.

#include <memory>
#include <optional>
#include <string>

namespace qv {

class GameState;
class UnitObject;

// What the experience screen asks of the scene it runs over.
class ExpHost {
 public:
  virtual ~ExpHost() = default;
  // The interface layer turns dark while the level-up screen is shown,
  // and light again after it.
  virtual void darken_ui() = 0;
  virtual void lighten_ui() = 0;
};

struct ExpGrant {
  std::shared_ptr<UnitObject> unit;
  int amount = 0;  // negative for a loss
  std::shared_ptr<ExpHost> combat;
  // "init" (an experience gain), "promote", "class_change" or "stat_booster".
  std::string start_mode = "init";
};

// Appends the grant to the experience queue. A grant without a unit is
// refused (logged).
void push_exp_grant(GameState& game, const ExpGrant& grant);
// Takes the newest grant; none when the queue is empty. An entry whose
// unit is no longer in the game is dropped with an error.
std::optional<ExpGrant> pop_exp_grant(GameState& game);
bool has_exp_grants(const GameState& game);

// Appends (unit, amount) to the mana the unit is owed.
void push_mana_grant(GameState& game, const UnitObject& unit, int amount);
// Whether the unit is owed any mana.
bool has_mana_grant(const GameState& game, const UnitObject& unit);
// The sum of the mana the unit is owed; its entries leave the queue.
int take_mana_grants(GameState& game, const UnitObject& unit);

}  // namespace qv
