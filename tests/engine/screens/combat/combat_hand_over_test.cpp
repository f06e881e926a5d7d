// The end of a combat on the demo's Prologue: what a finished combat
// leaves on the state stack and in the action log, case by case (an
// instant combat that strikes nothing), and an item used on its user's own
// tile fought on the map.

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/combat/combat_controller.h"
#include "engine/combat/simple_combat.h"
#include "engine/screens/combat/map_combat.h"
#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/item_child_state.h"
#include "engine/screens/battle/item_state.h"
#include "harness/command_fixture.h"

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
    CombatFlags flags;
    std::function<std::shared_ptr<ItemObject>(CombatHandOverTest&)> item;
    std::vector<std::string> queued;  // the stack changes left queued
    std::vector<std::string> logged;  // the actions, oldest first
  };
  const auto weapon = [](CombatHandOverTest& t) { return t.unit("Alden")->items.front(); };
  const std::vector<Case> cases{
      {"an event's combat", "Alden", {.event_combat = true}, weapon, {"pop"}, {"HasAttacked"}},
      {"a computer unit's combat", "Alden", {.ai_combat = true}, weapon, {"pop", "wait"}, {"HasAttacked"}},
      {"a computer unit's combat, with canto", "Brisa", {.ai_combat = true}, weapon, {"pop"}, {"HasAttacked"}},
      // The dying attacker's screen follows what comes next in the turn.
      {"a dying attacker", "Brisa", {},
       [](CombatHandOverTest& t) {
         t.unit("Brisa")->is_dying = true;
         return t.unit("Brisa")->items.front();
       },
       {"pop", "clear", "free", "wait", "dying"}, {"HasAttacked"}},
      {"an item that gives the menu again", "Alden", {}, [](CombatHandOverTest&) { return item_of<MenuAfter>(); },
       {"pop", "menu"}, {"HasAttacked"}},
      {"an item that also allows another attack", "Alden", {},
       [](CombatHandOverTest&) { return item_of<MenuAfter, AttackAgain>(); }, {"pop", "menu"},
       {"HasAttacked", "HasNotAttacked", "HasTraded"}},
      {"canto", "Brisa", {}, weapon, {"pop", "move"}, {"HasAttacked", "SetMovementLeft"}},
      {"anything else", "Alden", {}, weapon, {"pop", "clear", "free", "wait"}, {"HasAttacked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prologue({"free", "move", "menu", "combat"});
    frame();
    const std::size_t before = g.action_log().actions.size();
    // A combat that strikes nothing, against the fighter 101.
    const Point tile = at("101");
    SimpleCombat combat(g, unit(c.attacker), c.item(*this), CombatEntries{{c.item(*this)}, {tile}, {tile}, {{}}},
                        {"end"});
    combat.flags = c.flags;
    EXPECT_FALSE(combat.update());
    EXPECT_FALSE(combat.update());
    EXPECT_TRUE(combat.update());
    EXPECT_EQ(g.state().temp_state(), c.queued);
    // The turn's own entries, among the records and lines of the combat.
    std::vector<std::string> turn;
    const std::vector<std::string> all = logged();
    for (auto name = all.begin() + std::ptrdiff_t(before); name != all.end(); ++name)
      if (*name == "HasAttacked" || *name == "HasNotAttacked" || *name == "HasTraded" || *name == "SetMovementLeft")
        turn.push_back(*name);
    EXPECT_EQ(turn, c.logged);
    EXPECT_TRUE(unit(c.attacker)->has_attacked() || c.logged.back() == "HasTraded");
    if (c.what == "canto") EXPECT_EQ(cursor().get_position(), unit("Brisa")->position);
    EXPECT_TRUE(combat.update()) << "a second update does nothing more";
    EXPECT_EQ(g.state().temp_state(), c.queued);
  }
}

TEST_F(CombatHandOverTest, AVulneraryOnItsUsersOwnTileIsFoughtOnTheMapThenTheUnitWaits) {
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
  // The combat screen took the queued map combat: one window, Alden's.
  EXPECT_TRUE(std::any_of(stacks.begin(), stacks.end(),
                          [](const Stack& stack) { return !stack.empty() && stack.back() == "combat"; }));
  EXPECT_TRUE(g.combat_instance.empty());
  const auto combat = g.memory_objects().get<CombatController>("current_combat");
  ASSERT_TRUE(combat);
  EXPECT_EQ(combat->shown_attacker(), unit("Alden").get());
  EXPECT_EQ(combat->shown_defender(), unit("Alden").get());
  bool one_window = false;
  for (int i = 0; i < 400 && g.state().state_names() != Stack{"free"}; ++i) {
    frame();
    if (const auto* map = static_cast<const MapCombat*>(combat.get()); map->window_count() == 1)
      one_window = map->window_of(*unit("Alden"))->draw_method == "p1";
  }
  EXPECT_TRUE(one_window);
  EXPECT_TRUE(unit("Alden")->finished());
  EXPECT_EQ(unit("Alden")->get_hp(), hp + 10);
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
}

}  // namespace
}  // namespace qv
