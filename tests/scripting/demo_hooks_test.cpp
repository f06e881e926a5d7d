// The demo's rule questions answered through the script bridge: its skill
// conditions run as Python texts, its custom components answer hooks in
// Python.

#include <gtest/gtest.h>

#include <memory>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/actions/engine_actions.h"
#include "engine/actions/skill_actions.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/board/game_board.h"
#include "engine/combat/combat_figures.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_components.h"
#include "engine/component_system/skill_commands.h"
#include "engine/component_system/skill_system.h"
#include "engine/component_system/strike_hooks.h"
#include "engine/core/epoch.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"
#include "harness/demo_game.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "python_session.h"
#include "scripting/custom_components.h"
#include "scripting/python_conditions.h"
#include "scripting/python_run.h"
#include "scripting/script_bridge.h"

namespace qv {
namespace {

// Questions about items, skills, combat and upkeep are put to the engine against a loaded demo
// game, and the answers that come from Python are compared with worked figures. The `demo` member
// loads the project while the fixture is being constructed, after its callback has prepared Python
// and the bridge. Tests then build units with unit(), attach items or skills by nid, and mark the
// state as altered before asking about the skills. Hooks that change something do so by filling an
// action list and a playback list, which the tests read.
class DemoHooksTest : public ::testing::Test {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so loading is over by now. The
  // capture must end here, or a later one could not start.
  void SetUp() override { testing::internal::GetCapturedStdout(); }
  void TearDown() override {
    resource_seams().component_module_runner = nullptr;
    get_item_components().clear_script_classes();
    get_skill_components().clear_script_classes();
  }

  // The demo read with its script components: the bridge goes in before
  // loading, and what loading prints stays out of the test's output (the
  // capture ends in SetUp).
  test::DemoGame demo{[] {
    // The interpreter comes first because the steps after it rely on Python. The runner has to be
    // in place before resources are read, or the demo's component module would not be imported.
    test::ensure_interpreter();
    install_component_module_runner(resource_seams());
    install_script_bridge();
    testing::internal::CaptureStdout();
  }};

  // The unit starts at full HP and on the player's side; tests that need a foe change the team
  // afterwards. Registering it lets scripts find it by nid, as `get_unit('Alden')` does further
  // down.
  static std::shared_ptr<UnitObject> unit(const char* nid, int hp, int spd) {
    auto made = std::make_shared<UnitObject>(nid);
    made->team = "player";
    made->stats.set("HP", hp);
    made->stats.set("SPD", spd);
    made->set_hp(hp);
    game().register_unit(made);
    return made;
  }
};

TEST_F(DemoHooksTest, ResolveAddsSpdOnlyBelowHalfHp) {
  const auto alden = unit("Alden", 20, 4);
  alden->add_skill(create_skill(alden.get(), "Resolve"));
  struct Case {
    int hp;
    int spd;
  };
  // The HP stat is 20, so half is 10 and the condition is strict: 10 HP keeps SPD at 4, while 9 HP
  // gives 4 + 3 = 7. The last case climbs from 1 HP back to 15, which shows that the bonus also
  // goes away again.
  for (const Case& c : {Case{20, 4}, Case{10, 4}, Case{9, 7}, Case{1, 7}, Case{15, 4}}) {
    alden->set_hp(c.hp);
    // HP is set directly here and not through an action, so the test itself marks the state as
    // altered before asking for the stat.
    epoch::alter_state();
    EXPECT_EQ(alden->get_stat("SPD"), c.spd) << "at HP " << c.hp;
  }
}

TEST_F(DemoHooksTest, SteelSwordsCritAccuracyComesFromKeenInPython) {
  const auto alden = unit("Alden", 20, 4);
  const auto steel = create_item(alden.get(), "Steel Sword");
  EXPECT_EQ(item_system::modify_crit_accuracy(alden.get(), steel.get()), Value(15));
  // The same unit with a sword that has no such bonus gets 0, so the 15 above belongs to the Steel
  // Sword and not to Alden.
  const auto iron = create_item(alden.get(), "Iron Sword");
  EXPECT_EQ(item_system::modify_crit_accuracy(alden.get(), iron.get()), Value(0));
}

// The Iron Sword's `damage` component answers a landed strike with the
// strike's damage from the combat figures: a ChangeHP and its record.
TEST_F(DemoHooksTest, TheIronSwordsHitDealsTheStrikesDamageThroughAnAction) {
  // Equations are shared state; clearing them keeps leftovers out of the damage sum expected
  // below.
  equations::clear();
  install_combat_calcs(std::make_unique<CombatFigures>());
  const auto alden = unit("Alden", 20, 4);
  alden->stats.set("STR", 6);
  const auto brigand = unit("Brigand", 20, 4);
  brigand->team = "enemy";
  brigand->stats.set("DEF", 2);
  // With 8 HP left, the 9 damage is more than the brigand has, which lets the checks below tell
  // the strike's damage apart from the HP really lost.
  brigand->set_hp(8);
  const auto iron = create_item(alden.get(), "Iron Sword");
  ActionList actions;
  PlaybackList playback;
  item_system::on_hit(actions, playback, alden.get(), iron.get(), brigand.get(), nullptr, {1, 0}, "attack", {0, 0},
                      true);
  ASSERT_EQ(actions.size(), 1u);
  // The action carries the full 9 and is not cut down to the 8 HP available. Casting to a
  // reference throws if the action is of another type, so a wrong action fails the test here.
  EXPECT_EQ(dynamic_cast<const ChangeHP&>(*actions[0]).num, -9) << "damage 5 + STR 6 - DEF 2";
  std::vector<std::string> nids;
  for (const PlaybackBrush& record : playback) nids.emplace_back(record.nid());
  EXPECT_EQ(nids, (std::vector<std::string>{"damage_hit", "shake", "hit_sound", "unit_tint_add"}));
  EXPECT_EQ(playback[0], playback::DamageHit(alden, iron, brigand, 9, 8)) << "8 HP were there to lose";
  EXPECT_EQ(playback[2], playback::HitSound("Final Hit"));
}

TEST_F(DemoHooksTest, SkillsOfferAnExtraAbilityAndASwordOnlyArt) {
  equations::clear();
  // Setup order matters from here on: the game state and its actions, then the level with its map,
  // then the board built from that map, and only then the units that arrive on it.
  game().build_new();
  register_engine_actions(game().action_registry());
  auto map = std::make_shared<TileMapObject>();
  map->nid = "strip";
  map->width = 4;
  map->height = 1;
  auto layer = std::make_unique<LayerObject>("base", false, *map);
  for (int x = 0; x < 4; ++x) layer->terrain[{x, 0}] = "Plains";
  map->layers.push_back(std::move(layer));
  game().build_level_from_scratch("test", map);
  game().board = std::make_unique<GameBoard>(*game().tilemap());

  const auto alden = unit("Alden", 20, 4);
  alden->klass = "Lord";
  alden->wexp.set("Sword", 31);  // as the demo's Alden: the Iron Sword is his to use
  game().arrive(*alden, Point{0, 0});
  const auto brigand = unit("Brigand", 20, 4);
  brigand->team = "enemy";
  // The brigand stands on the tile next to Alden and on another team, so there is an enemy beside
  // him when the arts are worked out.
  game().arrive(*brigand, Point{1, 0});
  // The lance is there to be rejected: Alden carries both weapons, but the art checked below may
  // list only the sword.
  for (const char* nid : {"Iron Sword", "Iron Lance"}) {
    const auto weapon = create_item(alden.get(), nid);
    game().register_item(weapon);
    alden->add_item(weapon);
  }
  for (const char* nid : {"Sword Dance", "Field Medic"}) {
    const auto skill = create_skill(alden.get(), nid);
    game().register_skill(skill);
    alden->add_skill(skill);
  }
  epoch::alter_state();

  const ExtraAbilities abilities = skill_system::get_extra_abilities(*alden);
  ASSERT_EQ(abilities.keys(), std::vector<std::string>{"Heal"});
  EXPECT_EQ(abilities.get("Heal")->nid, "Heal");
  const CombatArts arts = skill_system::get_combat_arts(*alden);
  ASSERT_EQ(arts.keys(), std::vector<std::string>{"Sword Dance"});
  ASSERT_EQ(arts.get("Sword Dance").weapons.size(), 1u);
  EXPECT_EQ(arts.get("Sword Dance").weapons[0]->nid, "Iron Sword");
  // Working out the arts puts a skill on the unit for a moment, so the query must leave the unit's
  // skills as it found them.
  EXPECT_EQ(alden->get_skill(std::string_view("Dancing Blade")), nullptr) << "the trial skill is gone again";

  // Scripts ask the same, flat or by category.
  const std::unique_ptr<ConditionEvaluator> evaluator = make_python_condition_evaluator();
  // The result is not used; the call is made for its effect, ahead of the script that imports from
  // `quorvane.conditions`.
  evaluator->evaluate("0", ConditionArgs{});
  run_python("from quorvane import skill_system\nfrom quorvane.conditions import evaluate\n"
             "alden = evaluate('game').get_unit('Alden')\n");
  // With `categorized=True` the abilities are grouped by category, and those without one sit under
  // `_uncategorized`. Turning that group into a list yields its names.
  EXPECT_EQ(evaluate_python("list(skill_system.get_extra_abilities(alden, categorized=True)['_uncategorized'])"),
            Value::list({Value("Heal")}));
  EXPECT_EQ(evaluate_python("[(n, s.nid, [w.nid for w in ws]) for n, (s, ws) in skill_system.get_combat_arts(alden).items()]"),
            Value::list({Value::tuple({Value("Sword Dance"), Value("Sword Dance"), Value::list({Value("Iron Sword")})})}));
  // The inventory, then the abilities the skills lend.
  EXPECT_EQ(evaluate_python("[i.nid for i in evaluate('item_funcs.get_all_items_and_abilities(unit)', alden)]"),
            Value::list({Value("Iron Sword"), Value("Iron Lance"), Value("Heal")}));
  // Names defined by run_python stay in the interpreter, which outlives this test. Deleting them
  // also drops the script's hold on the unit.
  run_python("del alden, evaluate, skill_system\n");
}

// The demo's Poison and Renewal change HP at the start of the unit's phase
// through an action, with the number, tint and sound the upkeep plays.
TEST_F(DemoHooksTest, PoisonAndRenewalChangeHpAtTheUpkeepWithNumberTintAndSound) {
  struct Case {
    const char* skill;
    int change;
    const char* sound;
  };
  for (const Case& c : {Case{"Poison", -3, "Attack Hit 1"}, Case{"Renewal", 3, "HealBoop"}}) {
    SCOPED_TRACE(c.skill);
    // The skill's nid doubles as the unit's nid, so the two passes register two distinct units in
    // the same game.
    const auto alden = unit(c.skill, 20, 4);
    alden->add_skill(create_skill(alden.get(), c.skill));
    epoch::alter_state();
    ActionList actions;
    PlaybackList playback;
    skill_system::on_upkeep(actions, playback, *alden);
    ASSERT_EQ(actions.size(), 1u);
    const auto& change = dynamic_cast<const ChangeHP&>(*actions[0]);
    EXPECT_EQ(change.unit, alden);
    EXPECT_EQ(change.num, c.change);
    std::vector<std::string> nids;
    for (const PlaybackBrush& record : playback) nids.emplace_back(record.nid());
    EXPECT_EQ(nids, (std::vector<std::string>{"damage_numbers", "unit_tint_add", "hit_sound"}));
    ASSERT_EQ(playback.size(), 3u);
    EXPECT_EQ(playback[0].unit("unit"), alden.get());
    // The record has the opposite sign to the action: Poison's change of -3 is shown as 3, and
    // Renewal's change of 3 as -3.
    EXPECT_EQ(playback[0].value("damage"), Value(-c.change)) << "a loss shows as damage";
    EXPECT_EQ(playback[2], playback::HitSound(c.sound));
  }
}

}  // namespace
}  // namespace qv
