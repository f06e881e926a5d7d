#pragma once
// Small boards for the battle AI: the board fixture's level and units, the
// combat figures read from a table, a hand-stepped clock (the slice never
// runs out unless a test moves the clock), presets made for the test and a
// controller whose combats are recorded instead of played.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/ai_prefab.h"
#include "engine/ai/ai_controller.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/component_system/native_component.h"
#include "engine/movement/movement_system.h"
#include "engine/platform/frame_time.h"
#include "engine/rules/combat_calcs.h"
#include "harness/log_capture.h"
#include "harness/make_component.h"
#include "harness/table_combat_calcs.h"
#include "../board/board_fixture.h"

namespace qv::test {

struct RecordedCombat {
  NID unit;
  Point target;
  std::string item;
  bool skip = false;
};

// The game's combat interaction for the AI tests: each combat started is
// noted, none is played.
class RecordingInteraction final : public CombatInteraction {
 public:
  explicit RecordingInteraction(std::vector<RecordedCombat>& log) : log_(log) {}
  void start_combat(const std::shared_ptr<UnitObject>& unit, Point target, const std::shared_ptr<ItemObject>& item,
                    bool skip, bool) override {
    log_.push_back({unit->nid, target, item ? item->name : "", skip});
  }
  std::unique_ptr<CombatController> engage(const std::shared_ptr<UnitObject>&, const std::vector<std::vector<Point>>&,
                                           const std::shared_ptr<ItemObject>&) override {
    return nullptr;
  }

 private:
  std::vector<RecordedCombat>& log_;
};

// The "Choice" lines of the primary search, in order.
inline std::vector<std::string> choices(const LogCapture& log) {
  std::vector<std::string> found;
  for (const auto& line : log.lines())
    if (line.message.rfind("Choice ", 0) == 0) found.push_back(line.message);
  return found;
}

class AITest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    clock = std::make_shared<engine::ManualTimeSource>(1000);
    engine::set_time_source(clock);
    engine::update_time();
    auto table = std::make_unique<TableCombatCalcs>();
    figures = table.get();
    install_combat_calcs(std::move(table));
  }
  void TearDown() override {
    g.interaction.reset();
    engine::set_time_source(nullptr);
    BoardTest::TearDown();
  }

  // A behaviour of the action aimed at the target kind.
  static AIBehaviour behaviour(const std::string& action, const std::string& target, int view_range = -4,
                               Value spec = {}) {
    AIBehaviour b;
    b.action = action;
    b.target = target;
    b.view_range = view_range;
    b.target_spec = std::move(spec);
    return b;
  }
  // Adds (or replaces) a preset of those behaviours.
  static void preset(const std::string& nid, std::vector<AIBehaviour> behaviours, double offense_bias = 2.0) {
    AIPrefab prefab(nid, 10);
    prefab.behaviours = std::move(behaviours);
    prefab.offense_bias = offense_bias;
    db().ai.append(std::move(prefab), true);
  }

  // A unit of the team with `hp` of 20 HP, not moved yet this turn.
  std::shared_ptr<UnitObject> unit(const std::string& nid, const std::string& team, Point pos, int hp = 20,
                                   int movement = 5) {
    auto u = add_unit(nid, team, pos, movement);
    u->set_hp(hp);
    u->previous_position = pos;  // as the phase records it before the unit acts
    return u;
  }
  // A one-range weapon of that name, equipped.
  std::shared_ptr<ItemObject> weapon(UnitObject& holder, const std::string& name, int damage = 8, int max_range = 1,
                                     int min_range = 1) {
    auto item = carry(holder,
                      {{"weapon", Value()},
                       {"target_enemy", Value()},
                       {"min_range", Value(min_range)},
                       {"max_range", Value(max_range)},
                       {"damage", Value(damage)}},
                      name, name);
    holder.equip(item);
    return item;
  }
  // The unit strikes for `damage` at 100 hit and 0 crit, one attack.
  void strikes(const std::string& nid, int damage, bool can_counter = false) {
    auto& row = figures->strikes[nid];
    row.damage = damage;
    row.hit = 100;
    row.crit = 0;
    row.attack_phases = 1;
    row.multiattacks = 1;
    row.can_counter = can_counter;
  }

  AIController& controller() {
    if (!ai) {
      g.interaction = std::make_unique<RecordingInteraction>(combats);
      ai = std::make_unique<AIController>(g);
    }
    return *ai;
  }
  // Thinks without a time limit until the decision is complete.
  void decide(const std::shared_ptr<UnitObject>& u) {
    controller().load_unit(u);
    for (int guard = 0; guard < 100000 && !controller().think(); ++guard) {
    }
  }
  // Plays the unit's whole turn: every step, moves finished at once.
  void play(const std::shared_ptr<UnitObject>& u) {
    controller().load_unit(u);
    for (int guard = 0; guard < 100000 && !controller().is_done(); ++guard) {
      controller().act();
      finish_moves();
    }
  }
  // Walks queued moves to their end, a second a frame.
  void finish_moves() {
    for (int guard = 0; guard < 1000 && g.movement && !g.movement->empty(); ++guard) {
      clock->advance(1000);
      engine::update_time();
      g.movement->update();
    }
  }

  std::shared_ptr<engine::ManualTimeSource> clock;
  TableCombatCalcs* figures = nullptr;
  std::vector<RecordedCombat> combats;
  std::unique_ptr<AIController> ai;
};

}  // namespace qv::test
