// How a combat starts on the demo's Prologue: which controller each kind
// of aim gets, with a battle-animation lookup that finds an animation for
// everyone (so only the rules decide between the duel and the map).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/board/game_board.h"
#include "engine/board/target_system.h"
#include "engine/combat/base_combat.h"
#include "engine/component_system/item_components.h"
#include "engine/component_system/native_component.h"
#include "engine/core/settings.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/combat/interaction.h"
#include "engine/screens/combat/map_combat.h"
#include "harness/command_fixture.h"

namespace qv {
namespace {

// Checks which combat controller a CombatStart picks for an aim, and what it leaves queued once a
// combat is started. SetUp stands Alden on the open tile nearest Vesk and keeps his weapon as the
// default item. The choice alone goes through kind_of, which expands the positions into entries
// and hands both to choose; the other tests call start_combat and look at the combat left in
// g.combat_instance. The table test changes the animation setting, so TearDown puts it back.
class CombatStartTest : public test::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    on_free_cursor();
    const std::optional<Point> tile = g.target_system->get_nearest_open_tile(*unit("Alden"), at("Vesk"));
    // A fatal failure here ends SetUp before alden and sword are set; GoogleTest then skips the
    // test body, so no test runs with them null.
    ASSERT_TRUE(tile);
    place("Alden", *tile);
    alden = unit("Alden");
    sword = alden->get_weapon();
  }
  void TearDown() override {
    settings().set(setting::animation, std::string("Always"));
    CommandTest::TearDown();
  }

  CombatKind kind_of(const std::vector<std::vector<Point>>& positions, const EngageOptions& options = {},
                     const std::shared_ptr<ItemObject>& item = nullptr) {
    // A null item stands for Alden's weapon. choose is not given the item itself, just the entries
    // expanded from it.
    const auto& used = item ? item : sword;
    return start.choose(alden, positions, start.expand(alden, positions, used), options);
  }

  CombatStart start{g, [](UnitObject&, ItemObject*, int) { return true; }};
  std::shared_ptr<UnitObject> alden;
  std::shared_ptr<ItemObject> sword;
};

TEST_F(CombatStartTest, EachAimGetsTheControllerTheRulesChoose) {
  const Point vesk = at("Vesk");
  const Point empty{0, 0};
  // The table's "an empty tile" case relies on this: with a unit at (0, 0) it would be aimed at
  // somebody.
  ASSERT_EQ(g.board->get_unit(empty), nullptr);
  EngageOptions held;
  held.start_held = true;
  EngageOptions not_held;
  not_held.start_held = false;
  EngageOptions forced = not_held;
  forced.force_animation = true;
  EngageOptions forced_both = forced;
  forced_both.force_no_animation = true;
  EngageOptions skipped;
  skipped.skip = true;
  struct Case {
    const char* what;
    std::string setting;
    std::vector<std::vector<Point>> positions;
    EngageOptions options;
    CombatKind kind;
  };
  // The outer list has one element per item, the inner one that item's target tiles: {{vesk, vesk,
  // vesk}} is one item with three targets, {{vesk}, {vesk}} two items with one each, {{}} one item
  // with no tile. Holding START reverses the setting, turning Never into a duel and Always into a
  // map combat. The last case shows that a missing tile gives Single even when skipping.
  const std::vector<Case> cases{
      {"one target, animations wanted", "Always", {{vesk}}, not_held, CombatKind::Duel},
      {"three targets on one tile", "Always", {{vesk, vesk, vesk}}, not_held, CombatKind::Map},
      {"two items", "Always", {{vesk}, {vesk}}, not_held, CombatKind::Map},
      {"an empty tile", "Always", {{empty}}, not_held, CombatKind::Map},
      {"Never, START held", "Never", {{vesk}}, held, CombatKind::Duel},
      {"Always, START held", "Always", {{vesk}}, held, CombatKind::Map},
      {"Never, forced", "Never", {{vesk}}, forced, CombatKind::Duel},
      {"forcing none wins", "Always", {{vesk}}, forced_both, CombatKind::Map},
      {"on oneself", "Always", {{at("Alden")}}, not_held, CombatKind::Map},
      {"no target tile", "Always", {{}}, not_held, CombatKind::Single},
      {"skipped, several targets", "Always", {{vesk, vesk}}, skipped, CombatKind::Instant},
      {"skipped, no target tile", "Always", {{}}, skipped, CombatKind::Single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings().set(setting::animation, c.setting);
    EXPECT_EQ(kind_of(c.positions, c.options), c.kind);
  }
}

TEST_F(CombatStartTest, AnItemStrikingThreeTargetsIsAimedThreeTimes) {
  static const auto klass = std::make_shared<NativeComponentClass<item_components::NumTargets>>();
  sword->components.append(std::static_pointer_cast<ItemComponent>(klass->make(Value(3))), true);
  sword->point_components_at(sword.get());
  start.start_combat(alden, at("Vesk"), sword);
  ASSERT_EQ(g.combat_instance.size(), 1U);
  EXPECT_NE(dynamic_cast<MapCombat*>(g.combat_instance.front().get()), nullptr);
  // start_combat was given the tile once; here the same aim is written out three times and expands
  // to one entry per strike.
  const CombatEntries entries = start.expand(alden, {{at("Vesk"), at("Vesk"), at("Vesk")}}, sword);
  EXPECT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries.items, (std::vector<std::shared_ptr<ItemObject>>{sword, sword, sword}));
  EXPECT_EQ(g.state().temp_state().back(), "combat");
}

TEST_F(CombatStartTest, WithoutATargetTileTheUserIsItsOwnTarget) {
  start.start_combat(alden, std::nullopt, sword, StartOptions{});
  ASSERT_EQ(g.combat_instance.size(), 1U);
  const auto* single = dynamic_cast<BaseCombat*>(g.combat_instance.front().get());
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->get_attacker(), alden);
  EXPECT_EQ(single->get_defender(), alden);
}

TEST_F(CombatStartTest, ASkippedCombatIsFoughtAtOnce) {
  StartOptions options;
  options.engage.skip = true;
  options.ai_combat = true;
  start.start_combat(alden, at("Vesk"), sword, options);
  ASSERT_EQ(g.combat_instance.size(), 1U);
  const auto* instant = dynamic_cast<SimpleCombat*>(g.combat_instance.front().get());
  ASSERT_NE(instant, nullptr);
  // The cast to SimpleCombat would also succeed for a class derived from it, so a map combat is
  // ruled out separately.
  EXPECT_EQ(dynamic_cast<MapCombat*>(g.combat_instance.front().get()), nullptr);
  EXPECT_TRUE(instant->flags.ai_combat);
  EXPECT_TRUE(instant->get_full_playback().contains("attacker_phase")) << "solved before the combat screen runs";
}

}  // namespace
}  // namespace qv
