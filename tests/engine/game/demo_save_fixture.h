#pragma once
// The demo project loaded in a scratch working folder with every action
// class registered, and its Prologue played to the three moments a save is
// made at: turn 1 as the level starts, mid-turn after logged moves, and
// after the turnwheel rewound part of the log.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/component_system/native_components.h"
#include "engine/core/settings.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/game/save_writer.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/rules/equations.h"
#include "harness/demo_game.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "utilities/save_format.h"

namespace qv::test {

class DemoSaveFixture : public ::testing::Test {
 protected:
  // The scratch folder first: the demo's cross-save records are read there.
  ScenarioFolder folder;
  DemoGame demo{DemoGame::Stores::working_folder};
  GameState& g = demo.game();

  enum class Moment { TurnOne, MidTurn, AfterTurnwheel };

  void SetUp() override {
    register_game_save_types(g.save_types());
    register_engine_actions(g.action_registry());
    settings().set(setting::debug, 0);
  }
  void TearDown() override { wait_for_saves(); }

  // The Prologue played to `moment`.
  void play(Moment moment) {
    g.build_new();
    g.start_level("0");
    // Every unit on the map has updated its sight, as a load does.
    for (const auto& unit : g.get_all_units()) UpdateFogOfWar(unit).apply(game());
    g.turncount = 1;
    if (moment == Moment::TurnOne) return;
    auto vesk = g.get_unit("Vesk");
    auto alden = g.get_unit("Alden");
    action::apply(std::make_shared<Teleport>(vesk, Point{vesk->position->x, vesk->position->y + 1}));
    action::apply(std::make_shared<ChangeFatigue>(alden, 2));
    action::apply(std::make_shared<Teleport>(alden, Point{alden->position->x, alden->position->y - 1}));
    g.level_vars.set("seen", Value(true));
    if (moment == Moment::MidTurn) return;
    // Rewound past the second move and the fatigue change, then kept.
    g.action_log().run_action_backward();
    g.action_log().run_action_backward();
    g.action_log().finalize();
  }

  Value state() const { return g.save().first; }
  std::string state_bytes() const { return write_save_bytes(g.save().first, g.save_types()); }
};

}  // namespace qv::test
