#pragma once
// CombatStart: the game's combat interaction, where every combat begins.
// `start_combat` turns a unit, a target tile and an item into the item's
// target entries, pushes "combat" and queues the controller that `engage`
// picks:
//
//   the first target is nothing            BaseCombat (the user on itself)
//   skipped                                SimpleCombat, solved at once
//   several entries or items               MapCombat
//   no unit at the main target, or splash  MapCombat
//   both sides have battle animations and
//   the player's setting asks for them     the animated duel
//   otherwise                              MapCombat

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/combat/combat_entries.h"
#include "engine/combat/combat_interaction.h"
#include "engine/combat/simple_combat.h"

namespace qv {

class GameState;

// Which controller a combat gets.
enum class CombatKind { Single, Instant, Map, Duel };

class CombatStart final : public CombatInteraction {
 public:
  using UnitPtr = std::shared_ptr<UnitObject>;
  using ItemPtr = std::shared_ptr<ItemObject>;
  // Whether the unit has a battle animation for the item at that distance.
  using BattleAnimLookup = std::function<bool(UnitObject& unit, ItemObject* item, int distance)>;
  // Builds the animated duel of the attacker and the unit it strikes.
  using DuelMaker = std::function<std::unique_ptr<CombatController>(
      GameState& game, const UnitPtr& attacker, const ItemPtr& item, const UnitPtr& defender,
      const EngageOptions& options, const CombatFlags& flags)>;

  // Without a lookup no unit has a battle animation; without a duel maker
  // a duel is shown on the map.
  explicit CombatStart(GameState& game, BattleAnimLookup lookup = {}, DuelMaker duel = {});

  void start_combat(const UnitPtr& unit, Point target, const ItemPtr& item, bool skip = false,
                    bool ai_combat = false) override;
  std::unique_ptr<CombatController> engage(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                                           const ItemPtr& main_item) override;

  // A target of nothing is an item used without a target tile.
  void start_combat(const UnitPtr& unit, std::optional<Point> target, const ItemPtr& item,
                    const StartOptions& options) override;
  std::unique_ptr<CombatController> engage(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                                           const ItemPtr& main_item, const EngageOptions& options);

  // The entries of the positions (one element per item of the combat; an
  // empty element for no target tile), each position aimed through the
  // item's splash.
  CombatEntries expand(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                       const ItemPtr& main_item) const;
  CombatKind choose(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                    const CombatEntries& entries, const EngageOptions& options) const;
  bool has_animation(const UnitPtr& attacker, ItemObject* item, std::optional<Point> main_target,
                     bool force_animation, bool force_no_animation, bool start_held) const;

 private:
  std::unique_ptr<CombatController> build(const UnitPtr& attacker, const std::vector<std::vector<Point>>& positions,
                                          const ItemPtr& main_item, const EngageOptions& options,
                                          const CombatFlags& flags);

  GameState& game_;
  BattleAnimLookup lookup_;
  DuelMaker duel_;
};

}  // namespace qv
