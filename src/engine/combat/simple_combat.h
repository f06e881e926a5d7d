#pragma once
// SimpleCombat: the instant combat, used when a combat is skipped, and the
// base of every combat controller. Construction gathers the participants
// from the target entries, runs the start-of-combat hooks, fires
// "combat_start" and solves the whole combat at once (each phase's actions
// re-applied through the runner). Its three updates then hand out the
// aftermath:
//
//   clean_up0  deaths and the "combat_death" triggers;
//   clean_up1  unusable and broken items, weapon experience, mana and
//              experience (which may push "exp" above the combat screen);
//   clean_up2  the pop of "combat", records, turnwheel lines, what follows
//              in the unit's turn, "combat_end", drops, support points, the
//              end-of-combat hooks and the death triggers.
//
// The presenting controllers keep all of this and replace the pacing (the
// map combat) or the single-pair set-up (BaseCombat).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_entries.h"
#include "engine/combat/playback.h"
#include "engine/component_system/hook_types.h"
#include "utilities/value.h"

namespace qv {

class CombatPhaseSolver;
class ExpHost;
class GameState;

// Set on a controller by whoever starts the combat.
struct CombatFlags {
  bool ai_combat = false;     // a computer unit's attack
  bool event_combat = false;  // staged by an event, which decides what follows
  bool arena_combat = false;  // no dying screen; the fallen leave at once
};

class SimpleCombat : public CombatController {
 public:
  using UnitPtr = std::shared_ptr<UnitObject>;
  using ItemPtr = std::shared_ptr<ItemObject>;
  using UnitPairs = std::vector<std::pair<UnitPtr, UnitPtr>>;

  // The instant combat: solved here, in full.
  SimpleCombat(GameState& game, UnitPtr attacker, ItemPtr main_item, CombatEntries entries,
               std::vector<std::string> script = {}, int total_rounds = 1);
  ~SimpleCombat() override;

  bool update() override;
  void draw(Surface&) override {}
  bool arena_combat() const override { return flags.arena_combat; }
  // The current round becomes the last.
  void stop_arena() override;

  // The records of that kind in the latest phase / in the whole combat.
  std::vector<const PlaybackBrush*> get_from_playback(std::string_view nid) const { return playback.get(nid); }
  std::vector<const PlaybackBrush*> get_from_full_playback(std::string_view nid) const {
    return full_playback.get(nid);
  }
  // Fires "combat_start" for the attacker and the one defender.
  void start_event(bool full_animation = false);

  const UnitPtr& get_attacker() const { return attacker; }
  // The one main defender, or null.
  const UnitPtr& get_defender() const { return defender; }
  const PlaybackList& get_full_playback() const { return full_playback; }

  CombatFlags flags;

 protected:
  // Fields only: subclasses build the solver and decide when the hooks run
  // and when to solve.
  struct Unsolved {};
  SimpleCombat(Unsolved, GameState& game, UnitPtr attacker, ItemPtr main_item, CombatEntries entries,
               std::vector<std::string> script, int total_rounds, bool alerts);

  // The solver over the current fields.
  void build_solver();
  // Every phase at once: records kept, actions committed.
  void solve_all();

  // --- Stages and handlers ---
  virtual void start_combat();
  virtual void cleanup_combat();
  virtual void end_combat();
  // Everyone the aftermath concerns, each once.
  virtual std::vector<UnitPtr> all_units() const;
  virtual void apply_actions();
  virtual void handle_state_stack();
  virtual void handle_support_pairs(const UnitPairs&) {}
  void clean_up0();
  // `combat` names the controller that shows the experience, or nothing.
  void clean_up1(const std::shared_ptr<ExpHost>& combat = nullptr);
  void clean_up2();
  void handle_messages();
  void turnwheel_death_messages();
  void handle_item_gain();
  void handle_broken_items();
  void handle_unusable_items();
  void handle_wexp(const UnitPtr& unit, const ItemPtr& item, const UnitPtr& target);
  void handle_mana();
  // `combat` names the controller that shows the experience, or nothing.
  void handle_exp(const std::shared_ptr<ExpHost>& combat = nullptr);
  void handle_paired_exp(const UnitPtr& leader, const std::shared_ptr<ExpHost>& combat);
  int calculate_guard_stance_exp() const;
  UnitPairs handle_supports();
  void handle_records();
  void handle_combat_death();
  void handle_death();
  // The random-state record that lets the turnwheel replay the rolls.
  void record_random_state();

  // Skill and then (with an item) item `start_combat` / `end_combat`.
  void start_hooks(UnitObject& unit, ItemObject* item, UnitObject* target, ItemObject* item2, std::string_view mode);
  void end_hooks(UnitObject& unit, ItemObject* item, UnitObject* target, ItemObject* item2, std::string_view mode);

  UnitPtr strike_partner(const UnitPtr& unit) const;
  UnitPtr traveler(const UnitPtr& unit) const;

  GameState& game_;
  UnitPtr attacker;
  ItemPtr main_item;
  std::vector<ItemPtr> items;
  std::vector<std::optional<Point>> target_positions;
  std::vector<UnitPtr> defenders;
  std::vector<UnitPtr> all_defenders;
  UnitPtr defender;
  std::vector<std::vector<UnitPtr>> splashes;
  std::vector<UnitPtr> all_splash;
  std::vector<ItemPtr> def_items;
  ItemPtr def_item;
  ItemPtr attack_partner_weapon;
  ItemPtr defense_partner_weapon;
  std::vector<std::string> script_;
  int total_rounds_ = 1;
  std::unique_ptr<CombatPhaseSolver> state_machine;
  PlaybackList full_playback;
  PlaybackList playback;
  ActionList actions;
  std::string state;
  std::int64_t initial_random_state = 0;
  std::int64_t final_random_state = 0;
  bool alerts = false;

 private:
  // One side of a hook call: who, with what, against whom, in which mode.
  struct Side {
    UnitObject* unit;
    ItemObject* item;
    UnitObject* target;
    ItemObject* item2;
    std::string_view mode;
    bool splash = false;
    bool partner = false;
  };
  // The attacker, its partner, each entry defender once (not the
  // attacker) followed by its partner, then the splash units.
  std::vector<Side> sides() const;
  void set_up_targets(const CombatEntries& entries);
  void queue_exp(const UnitPtr& unit, int amount, const std::shared_ptr<ExpHost>& combat);
  void drop_items(const UnitPtr& holder, const UnitPtr& receiver, int& counter);
};

}  // namespace qv
