#pragma once
// CombatInteraction: how screens, the AI and events start a combat. The
// game object holds one; the combat subsystem supplies it.
//
// `start_combat` spreads the single target over every target of the item
// (and of each sub-item of a sequence item), pushes "combat", builds the
// controller with `engage` and appends it to the game's combat queue.
// `engage` only builds the controller, for callers (combat targeting) that
// queue it themselves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "utilities/types.h"

namespace qv {

class CombatController;
class ItemObject;
class UnitObject;

// How a combat is played: fast-forwarded, scripted ("hit1", "miss2", ...),
// over several rounds, as an arena fight, with the animation forced on or
// off.
struct EngageOptions {
  bool skip = false;
  std::vector<std::string> script;
  int total_rounds = 1;
  bool force_animation = false;
  bool force_no_animation = false;
  bool arena_combat = false;
  // Whether START is held; nothing asks the input manager.
  std::optional<bool> start_held;
};

struct StartOptions {
  EngageOptions engage;
  bool ai_combat = false;
  bool event_combat = false;  // staged by an event, which decides what follows
};

class CombatInteraction {
 public:
  virtual ~CombatInteraction() = default;

  // `skip` starts the combat fast-forwarded; `ai_combat` marks it as a
  // computer unit's combat.
  virtual void start_combat(const std::shared_ptr<UnitObject>& unit, Point target,
                            const std::shared_ptr<ItemObject>& item, bool skip = false, bool ai_combat = false) = 0;
  // The same with every option; a target of nothing is an item used without
  // a target tile. An interaction that plays no options starts a plain
  // combat at the target.
  virtual void start_combat(const std::shared_ptr<UnitObject>& unit, std::optional<Point> target,
                            const std::shared_ptr<ItemObject>& item, const StartOptions& options) {
    if (target) start_combat(unit, *target, item, options.engage.skip, options.ai_combat);
  }

  // One entry per item used (the main item, or each sub-item of a sequence
  // item in order): the positions it strikes, empty for none.
  virtual std::unique_ptr<CombatController> engage(const std::shared_ptr<UnitObject>& attacker,
                                                   const std::vector<std::vector<Point>>& positions,
                                                   const std::shared_ptr<ItemObject>& main_item) = 0;
};

}  // namespace qv
