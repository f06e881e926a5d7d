// The stand-in combat on the demo's Prologue: what a finished combat
// leaves on the state stack and in the action log, case by case, and an
// item used on its user's own tile going through it at once.

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/combat/combat_controller.h"
#include "engine/combat/stand_in_combat.h"
#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/item_child_state.h"
#include "engine/screens/battle/item_state.h"
#include "startup/command_fixture.h"

namespace qv {
namespace {

// An item after whose combat the unit gets its menu again.
struct MenuAfter : ItemComponent {
  static ComponentSpec spec() { return {"MenuAfter", "menu_after", {}, {}, {}, ""}; }
  bool menu_after_combat(UnitObject*, ItemObject*) const { return true; }
};
// ... and may attack again.
struct AttackAgain : ItemComponent {
  static ComponentSpec spec() { return {"AttackAgain", "attack_again", {}, {}, {}, ""}; }
  bool can_attack_after_combat(UnitObject*, ItemObject*) const { return true; }
};

// The component class outlives every component it makes.
template <typename C>
std::shared_ptr<ItemComponent> component_of() {
  static const auto klass = std::make_shared<NativeComponentClass<C>>();
  return std::static_pointer_cast<ItemComponent>(klass->make(Value()));
}

template <typename... C>
std::shared_ptr<ItemObject> item_of() {
  std::vector<std::shared_ptr<ItemComponent>> parts{component_of<C>()...};
  auto item = std::make_shared<ItemObject>("Test", "Test", "", std::nullopt, Point{}, Data<ItemComponent>(parts));
  item->point_components_at(item.get());
  return item;
}

class CombatHandOverTest : public test::CommandTest {};

TEST_F(CombatHandOverTest, TheFirstCaseThatHoldsDecidesWhatFollows) {
  struct Case {
    std::string what;
    std::string attacker;  // Alden walks on foot; Brisa has canto
    CombatOrigin origin;
    std::function<std::shared_ptr<ItemObject>(CombatHandOverTest&)> item;
    std::vector<std::string> queued;  // the stack changes left queued
    std::vector<std::string> logged;  // the actions, oldest first
  };
  const auto weapon = [](CombatHandOverTest& t) { return t.unit("Alden")->items.front(); };
  const std::vector<Case> cases{
      {"an event's combat", "Alden", CombatOrigin::Event, weapon, {"pop"}, {"HasAttacked"}},
      {"a computer unit's combat", "Alden", CombatOrigin::AI, weapon, {"pop", "wait"}, {"HasAttacked"}},
      {"a computer unit's combat, with canto", "Brisa", CombatOrigin::AI, weapon, {"pop"}, {"HasAttacked"}},
      {"a dying attacker", "Brisa", CombatOrigin::Player,
       [](CombatHandOverTest& t) {
         t.unit("Brisa")->is_dying = true;
         return t.unit("Brisa")->items.front();
       },
       {"pop", "clear", "free", "wait"}, {"HasAttacked"}},
      {"an item that gives the menu again", "Alden", CombatOrigin::Player,
       [](CombatHandOverTest&) { return item_of<MenuAfter>(); }, {"pop", "menu"}, {"HasAttacked"}},
      {"an item that also allows another attack", "Alden", CombatOrigin::Player,
       [](CombatHandOverTest&) { return item_of<MenuAfter, AttackAgain>(); }, {"pop", "menu"},
       {"HasAttacked", "HasNotAttacked", "HasTraded"}},
      {"canto", "Brisa", CombatOrigin::Player, weapon, {"pop", "move"}, {"HasAttacked", "SetMovementLeft"}},
      {"anything else", "Alden", CombatOrigin::Player, weapon, {"pop", "clear", "free", "wait"}, {"HasAttacked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prologue({"free", "move", "menu", "combat"});
    frame();
    const std::size_t before = g.action_log().actions.size();
    StandInCombat combat(g, unit(c.attacker), unit("101"), c.item(*this), c.origin);
    EXPECT_TRUE(combat.update());
    EXPECT_EQ(g.state().temp_state(), c.queued);
    const std::vector<std::string> all = logged();
    EXPECT_EQ(std::vector<std::string>(all.begin() + std::ptrdiff_t(before), all.end()), c.logged);
    EXPECT_TRUE(unit(c.attacker)->has_attacked() || c.logged.back() == "HasTraded");
    if (c.what == "canto") EXPECT_EQ(cursor().get_position(), unit("Brisa")->position);
    EXPECT_TRUE(combat.update()) << "a second update does nothing more";
    EXPECT_EQ(g.state().temp_state(), c.queued);
  }
}

TEST_F(CombatHandOverTest, AVulneraryOnItsUsersOwnTileIsUsedAtOnceThenTheUnitWaits) {
  on_free_cursor();
  // Nobody beside him: the Vulnerary's only target is his own tile.
  place("Brisa", Point{5, 12});
  unit("Alden")->set_hp(5);
  const int hp = unit("Alden")->get_hp();
  choose(menu_of("Alden"), "Item");
  auto& list = static_cast<ItemState&>(*g.state().current_state());
  choose_row(*list.menu(), 1);  // the Vulnerary
  auto& commands = static_cast<ItemChildState&>(*g.state().current_state());
  ASSERT_EQ(commands.commands().front(), "Use");
  stacks.clear();
  choose_row(*commands.menu(), 0);
  // The combat screen took the queued controller and ran it.
  EXPECT_TRUE(std::any_of(stacks.begin(), stacks.end(),
                          [](const Stack& stack) { return !stack.empty() && stack.back() == "combat"; }));
  EXPECT_TRUE(g.combat_instance.empty());
  frame();
  frame();
  EXPECT_TRUE(unit("Alden")->finished());
  EXPECT_EQ(unit("Alden")->get_hp(), hp) << "the stand-in heals nothing";
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
}

}  // namespace
}  // namespace qv
