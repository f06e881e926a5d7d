// Combat targeting and item targeting on the demo's Prologue: where the
// cursor starts, how picks leave the candidates, what the combat
// interaction is handed for items of several targets and for sequence
// items, the item list of an item aimed at the defender's items, and a
// whole attack through the stand-in combat.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "engine/combat/combat_controller.h"
#include "engine/combat/combat_interaction.h"
#include "engine/actions/action_log.h"
#include "engine/actions/record_actions.h"
#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/options/menu_row.h"
#include "engine/objects/item_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/battle/combat_targeting_state.h"
#include "engine/screens/battle/item_targeting_state.h"
#include "engine/screens/battle/weapon_choice_state.h"
#include "harness/test_item_components.h"
#include "harness/command_fixture.h"
#include "utilities/static_random.h"

namespace qv {
namespace {

// Raises the number of picks to three. Alone it asks for three different targets; the two
// components below loosen that, one by letting a target be picked again, the other by letting the
// player stop early.
struct ThreeTargets : ItemComponent {
  static ComponentSpec spec() { return {"ThreeTargets", "test_three_targets", {}, {}, {}, ""}; }
  std::optional<int> num_targets(UnitObject*, ItemObject*) const { return 3; }
};
struct SameTarget : ItemComponent {
  static ComponentSpec spec() { return {"SameTarget", "test_same_target", {}, {}, {}, ""}; }
  bool allow_same_target(UnitObject*, ItemObject*) const { return true; }
};
struct FewerTargets : ItemComponent {
  static ComponentSpec spec() { return {"FewerTargets", "test_fewer_targets", {}, {}, {}, ""}; }
  bool allow_less_than_max_targets(UnitObject*, ItemObject*) const { return true; }
};
using test::add_component;
using test::AtVulneraries;

// Notes what each combat is built from, then lets the game's own
// interaction build it.
class EngageLog final : public CombatInteraction {
 public:
  // The positions have one outer entry for each item aimed and one inner entry for each pick. A
  // plain item with three picks gives {{a, b, c}}, and a sequence of two items with one pick each
  // gives {{a}, {b}}.
  struct Engaged {
    std::string attacker;
    std::vector<std::vector<Point>> positions;
    std::shared_ptr<ItemObject> main_item;
    std::shared_ptr<UnitObject> partner;  // the attacker's strike partner
  };
  // Takes ownership of the wrapped interaction but just borrows the list, which must therefore
  // live as long as combats can be engaged.
  EngageLog(std::unique_ptr<CombatInteraction> inner, std::vector<Engaged>& log)
      : inner_(std::move(inner)), log_(log) {}
  void start_combat(const std::shared_ptr<UnitObject>& unit, Point target, const std::shared_ptr<ItemObject>& item,
                    bool skip, bool ai_combat) override {
    // Passed straight on without an entry: the log covers combats that come in through engage.
    inner_->start_combat(unit, target, item, skip, ai_combat);
  }
  std::unique_ptr<CombatController> engage(const std::shared_ptr<UnitObject>& attacker,
                                           const std::vector<std::vector<Point>>& positions,
                                           const std::shared_ptr<ItemObject>& main_item) override {
    // The entry is written before the inner interaction runs, so it shows the state that was
    // handed over. The partner is locked into a shared pointer here, because the attacker holds
    // just a weak one that may be cleared later.
    log_.push_back({attacker->nid, positions, main_item, attacker->strike_partner.lock()});
    return inner_->engage(attacker, positions, main_item);
  }

 private:
  std::unique_ptr<CombatInteraction> inner_;
  std::vector<Engaged>& log_;
};

using Picks = std::vector<std::vector<Point>>;

// The tests place units around Alden's tile (2, 12): the neighbours (1, 12), (2, 11), (3, 12) and
// (2, 13) are one step away, and (2, 10) is two. Targets are gone through in the order (1, 12),
// (2, 11), (3, 12).
class CombatTargetingTest : public test::CommandTest {
 protected:
  static constexpr Point kAlden{2, 12};

  // Alden alone at his start, lances and staves allowed, each listed unit
  // put on its tile; combats are logged.
  void arrange(const std::vector<std::pair<std::string, Point>>& others) {
    on_free_cursor();
    alone("Alden");
    unit("Alden")->unequip(unit("Alden")->get_weapon());
    // Sets both sides for each type: the class's gain entry and Alden's own weapon experience, so
    // that he can use the Javelins and the Heal staff the tests hand him.
    for (const char* type : {"Lance", "Staff"}) {
      db().classes.get("Lord")->wexp_gain.set(type, WexpGain{true, 1, std::nullopt});
      unit("Alden")->wexp.set(type, 100);
    }
    for (const auto& [nid, pos] : others) g.arrive(*unit(nid), pos);
    // Some tests arrange more than one scene. Without the flag the second call would wrap the
    // logger in another logger, each combat would be noted twice, and the checks for one
    // engagement would fail.
    if (!logging_) g.interaction = std::make_unique<EngageLog>(std::move(g.interaction), engaged);
    logging_ = true;
    engaged.clear();
  }
  // The item is registered with the game before Alden gets it, since aim() passes it on by its
  // key. Equipping comes last, when the item is already in his inventory.
  std::shared_ptr<ItemObject> held(const std::string& nid) {
    auto item = create_item(unit("Alden").get(), nid);
    g.register_item(item);
    unit("Alden")->add_item(item);
    unit("Alden")->autoequip();
    return item;
  }
  // Aims the item from Alden's action menu, as a choice screen hands it.
  CombatTargetingState& aim(const std::shared_ptr<ItemObject>& item) {
    menu_of("Alden");
    g.memory().set_item(Value("item"), item->memo_key());
    g.memory().set_item(Value("ability"), Value("Attack"));
    g.state().change("combat_targeting");
    // A frame without a button lets the requested change of state happen, so that targeting()
    // finds the new screen on top.
    press("");
    return targeting();
  }
  // Looks at the top of the stack on every call. A sequence item gets a new screen for its next
  // sub-item, so a test must call this again after a pick instead of keeping the old reference.
  CombatTargetingState& targeting() {
    EXPECT_EQ(g.state().current(), "combat_targeting");
    return static_cast<CombatTargetingState&>(*g.state().current_state());
  }
  Point cursor_at() { return *cursor().get_position(); }

  std::vector<EngageLog::Engaged> engaged;

 private:
  bool logging_ = false;
};

TEST_F(CombatTargetingTest, AHealingStaffStartsOnTheLowestHealthFractionAndAWeaponOnTheNearest) {
  arrange({{"Brisa", {2, 11}}, {"201", {1, 12}}, {"101", {3, 12}}});
  // Raider 101 joins the player's side so that the staff may aim at it. All three candidates are
  // one tile away, so distance cannot decide, and 101 at 1 health has the lowest fraction left.
  unit("101")->team = "player";
  unit("Brisa")->set_hp(unit("Brisa")->get_max_hp() - 1);
  unit("201")->set_hp(unit("201")->get_max_hp() - 2);
  unit("101")->set_hp(1);
  aim(held("Heal"));
  EXPECT_EQ(cursor_at(), (Point{3, 12})) << "last of three equally near, but the most wounded";

  // 101 is two tiles away and 102 is one. The farther raider is listed first, so a cursor that
  // simply took the first unit placed would land on the wrong tile.
  arrange({{"101", {2, 10}}, {"102", {1, 12}}});
  aim(held("Javelin"));
  EXPECT_EQ(cursor_at(), (Point{1, 12}));
}

TEST_F(CombatTargetingTest, PicksOfAnItemOfSeveralTargets) {
  struct Case {
    std::string what;
    // Pointers to instances of the add_component template, so a row can name the components to put
    // on the Javelin, and the pennant check below can compare against one of them.
    std::vector<void (*)(ItemObject&)> flags;
    std::vector<std::string> enemies;
    std::vector<std::string> buttons;
    Picks handed;  // empty: no combat yet
  };
  // Enemy i goes on tile i, in the same order in which the cursor goes through them. Without
  // flags, three SELECTs therefore pick the tiles from left to right.
  const std::vector<Point> tiles{{1, 12}, {2, 11}, {3, 12}};
  // The item takes three picks, but the combat can start sooner when fewer are allowed: with two
  // enemies the second pick leaves no candidate and starts it, and START does so after any pick.
  // With the same target allowed, the cursor stays and (1, 12) is picked three times.
  const std::vector<Case> cases{
      {"no flags: each pick leaves the candidates", {}, {"101", "102", "103"}, {"SELECT", "SELECT"}, {}},
      {"no flags: the third pick starts the combat", {}, {"101", "102", "103"}, {"SELECT", "SELECT", "SELECT"},
       {{{1, 12}, {2, 11}, {3, 12}}}},
      {"fewer allowed, two candidates: the second pick", {&add_component<FewerTargets>}, {"101", "102"},
       {"SELECT", "SELECT"}, {{{1, 12}, {2, 11}}}},
      {"the same target three times", {&add_component<SameTarget>}, {"101", "102", "103"},
       {"SELECT", "SELECT", "SELECT"}, {{{1, 12}, {1, 12}, {1, 12}}}},
      {"START after one pick", {&add_component<FewerTargets>}, {"101", "102", "103"}, {"SELECT", "START"},
       {{{1, 12}}}},
      {"START before a pick does nothing", {&add_component<FewerTargets>}, {"101", "102", "103"}, {"START"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, Point>> placed;
    for (std::size_t i = 0; i < c.enemies.size(); ++i) placed.emplace_back(c.enemies[i], tiles[i]);
    arrange(placed);
    engaged.clear();
    auto javelin = held("Javelin");
    // The components go on before the item is aimed, so that the targeting screen starts with the
    // right number of picks.
    add_component<ThreeTargets>(*javelin);
    for (auto flag : c.flags) flag(*javelin);
    CombatTargetingState& screen = aim(javelin);
    EXPECT_EQ(screen.has_pennant(), !c.flags.empty() && c.flags.front() == &add_component<FewerTargets>);
    // Clears what opening the screens played and stacked, so the checks below see just the effect
    // of the row's buttons.
    sound->played.clear();
    stacks.clear();
    for (const std::string& button : c.buttons) press(button);
    if (c.handed.empty()) {
      EXPECT_TRUE(engaged.empty());
      EXPECT_EQ(g.state().current(), "combat_targeting");
      // Two rows expect no combat, and the number of buttons tells them apart. After two picks one
      // candidate of three is left with the cursor on it; a lone START changes nothing and is
      // silent.
      if (c.buttons.size() == 2) {
        EXPECT_EQ(screen.candidates(), (std::vector<Point>{{3, 12}}));
        EXPECT_EQ(cursor_at(), (Point{3, 12}));
      } else {
        EXPECT_TRUE(sound->played.empty()) << "START with no pick plays nothing";
      }
      continue;
    }
    ASSERT_EQ(engaged.size(), 1U);
    EXPECT_EQ(engaged[0].positions, c.handed);
    EXPECT_EQ(engaged[0].main_item, javelin);
    EXPECT_NE(std::find(stacks.begin(), stacks.end(), Stack{"free", "move", "menu", "combat_targeting", "combat"}),
              stacks.end());
  }
}

TEST_F(CombatTargetingTest, TwinJavelinsAimEachSubItemOnAFreshScreenWithoutTheFirstPick) {
  arrange({{"101", {2, 11}}, {"102", {1, 12}}});
  auto twin = held("Twin Javelins");
  CombatTargetingState& first = aim(twin);
  EXPECT_EQ(first.candidates().size(), 2U);
  press("SELECT");
  CombatTargetingState& second = targeting();
  // Compares addresses alone. The first screen may be gone by now, so its reference must not be
  // used for anything else.
  EXPECT_NE(&first, &second);
  EXPECT_EQ(second.candidates(), (std::vector<Point>{{2, 11}}));
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu", "combat_targeting"}));
  press("SELECT");
  ASSERT_EQ(engaged.size(), 1U);
  // The cursor began on (1, 12), so that is the first javelin's pick, and (2, 11) is what was left
  // for the second. The combat gets the whole sequence item as its main item, not a sub-item.
  EXPECT_EQ(engaged[0].positions, (Picks{{{1, 12}}, {{2, 11}}}));
  EXPECT_EQ(engaged[0].main_item, twin);
  EXPECT_TRUE(unit("101")->strike_partner.expired()) << "two picks: no defender's partner";
}

TEST_F(CombatTargetingTest, WithoutPairUpAuxCyclesTheTargetsInOrder) {
  db().constants.get("pairup")->set_value(Value(false));
  arrange({{"101", {2, 11}}, {"102", {1, 12}}, {"103", {3, 12}}});
  aim(held("Javelin"));
  // Starts with the cursor's first place, so three presses give four entries and the last must
  // equal the first: the cycle has closed.
  std::vector<Point> seen{cursor_at()};
  for (int i = 0; i < 3; ++i) {
    press("AUX");
    seen.push_back(cursor_at());
  }
  EXPECT_EQ(seen, (std::vector<Point>{{1, 12}, {2, 11}, {3, 12}, {1, 12}}));
}

TEST_F(CombatTargetingTest, WithPairUpAuxCyclesTheAttackersPartnerAmongArmedNeighbours) {
  db().constants.get("pairup")->set_value(Value(true));
  // A fixed seed keeps the run repeatable. The checks still do not name which partner comes first,
  // but compare the two seen as a set.
  static_random::set_seed(0);
  // Brisa and 102 stand beside Alden armed; 103 beside him holds nothing.
  arrange({{"101", {2, 11}}, {"Brisa", {1, 12}}, {"102", {3, 12}}, {"103", {2, 13}}});
  for (const char* nid : {"102", "103"}) unit(nid)->team = "player";
  // 103 is on Alden's side and next to him but has no weapon, which must keep him out of the
  // cycle. His weapon is unequipped before the items are cleared, so that it is not left in his
  // hand.
  unit("103")->unequip(unit("103")->get_weapon());
  unit("103")->items.clear();
  CombatTargetingState& screen = aim(held("Javelin"));
  const auto first = screen.attacker_assist();
  ASSERT_TRUE(first);
  std::vector<std::shared_ptr<UnitObject>> seen{first};
  for (int i = 0; i < 2; ++i) {
    press("AUX");
    seen.push_back(screen.attacker_assist());
    EXPECT_EQ(cursor_at(), (Point{2, 11})) << "the target stays";
  }
  EXPECT_EQ(std::set<std::string>({seen[0]->nid, seen[1]->nid}), (std::set<std::string>{"Brisa", "102"}));
  EXPECT_EQ(seen[2], first) << "round to the first again";
  // Two presses have come round to the first partner, so this one moves to the other. Attacking
  // with a partner that was not the opening one shows that the player's choice reaches the combat.
  press("AUX");
  const auto chosen = screen.attacker_assist();
  press("SELECT");
  ASSERT_EQ(engaged.size(), 1U);
  EXPECT_EQ(engaged[0].partner, chosen);
  EXPECT_NE(chosen, first);
}

TEST_F(CombatTargetingTest, ItemTargetingListsWhatTheItemMayActOnAndRecordsTheChoice) {
  // Nothing to act on: one greyed "Nothing", and nothing recorded.
  arrange({{"101", {2, 11}}});
  auto javelin = held("Javelin");
  add_component<AtVulneraries>(*javelin);
  // A leftover value from an earlier use. Choosing the greyed "Nothing" must replace it with none,
  // or the combat would act on an item that was not chosen.
  javelin->data.set_item(Value("target_item"), Value(7));
  aim(javelin);
  press("SELECT");
  ASSERT_EQ(g.state().current(), "item_targeting");
  auto& list = static_cast<ItemTargetingState&>(*g.state().current_state());
  ASSERT_EQ(list.menu()->num_options(), 1);
  EXPECT_EQ(list.menu()->option(0).color, "grey");
  press("SELECT");
  EXPECT_TRUE(javelin->data.find("target_item")->is_none());
  ASSERT_EQ(engaged.size(), 1U) << "the next target follows at once: the combat";

  // A sequence item whose second sub-item acts on items: the list is
  // filtered by, and the choice recorded on, that sub-item.
  arrange({{"101", {2, 11}}, {"102", {1, 12}}});
  auto twin = held("Twin Javelins");
  // Just the second sub-item acts on items, so the first pick must go straight on to the next
  // targeting screen, and the second must open the item list.
  add_component<AtVulneraries>(*twin->subitems[1]);
  aim(twin);
  press("SELECT");  // 102 at (1, 12), by the first javelin
  ASSERT_EQ(g.state().current(), "combat_targeting");
  press("SELECT");  // 101 at (2, 11)
  ASSERT_EQ(g.state().current(), "item_targeting");
  auto& second = static_cast<ItemTargetingState&>(*g.state().current_state());
  EXPECT_EQ(second.item(), twin->subitems[1]);
  // 101 holds only an Iron Axe.
  ASSERT_EQ(second.menu()->num_options(), 1);
  EXPECT_EQ(second.menu()->option(0).color, "grey");
  press("BACK");
  EXPECT_EQ(g.state().state_names(), (Stack{"free", "move", "menu"})) << "both screens go";
  EXPECT_TRUE(engaged.empty());

  // Both hold a Vulnerary now (102 from the start).
  auto vulnerary = create_item(unit("101").get(), "Vulnerary");
  g.register_item(vulnerary);
  unit("101")->add_item(vulnerary);
  // Hands the item over by hand instead of through aim(), since BACK has already left the action
  // menu on top.
  g.memory().set_item(Value("item"), twin->memo_key());
  g.state().change("combat_targeting");
  press("");
  press("SELECT");
  press("SELECT");
  ASSERT_EQ(g.state().current(), "item_targeting");
  auto& third = static_cast<ItemTargetingState&>(*g.state().current_state());
  // 101 now holds an Iron Axe and a Vulnerary, and the axe is filtered out. 102's Vulnerary does
  // not appear either, because the list belongs to the target of the second sub-item.
  ASSERT_EQ(third.menu()->num_options(), 1);
  const MenuValue listed = third.menu()->get_current();
  const auto* offered = std::get_if<std::shared_ptr<ItemObject>>(&listed);
  ASSERT_TRUE(offered);
  EXPECT_EQ((*offered)->nid, "Vulnerary");
  press("SELECT");
  // The choice is kept as the item's uid on the sub-item that asked for it. The first sub-item has
  // no entry at all, which is different from the stored none of a choice of "Nothing".
  EXPECT_EQ(*twin->subitems[1]->data.find("target_item"), Value((*offered)->uid));
  EXPECT_EQ(twin->subitems[0]->data.find("target_item"), nullptr);
  ASSERT_EQ(engaged.size(), 1U);
}

// Attack, the weapon, the target, SELECT: the combat is fought on the map
// and leaves the attacker finished on "free".
TEST_F(CombatTargetingTest, AnAttackFromTheMenuIsFoughtAndEndsOnTheFreeCursor) {
  // Brisa stays on the map, so the phase goes on after the attack.
  arrange({{"101", {2, 11}}, {"Brisa", {4, 12}}});
  held("Iron Sword");
  const int hp = unit("101")->get_hp();
  g.current_mode->rng_mode = "Classic";
  // The hit rule and the random state are both fixed, so the strikes come out the same on each
  // run.
  static_random::set_combat_random_state(42);
  // Remembers where the log stood, so that the damage is summed over the actions of this combat
  // alone.
  const std::size_t logged_before = g.action_log().actions.size();
  choose(menu_of("Alden"), "Attack");
  ASSERT_EQ(g.state().current(), "weapon_choice");
  press("SELECT");
  ASSERT_EQ(g.state().current(), "combat_targeting");
  EXPECT_EQ(cursor_at(), (Point{2, 11}));
  stacks.clear();
  press("SELECT");
  // The experience screen is not built yet: its placeholder leaves on BACK.
  for (int i = 0; i < 1000 && g.state().state_names() != Stack{"free"}; ++i)
    frame(g.state().current() == "exp" ? "BACK" : "");
  ASSERT_FALSE(stacks.empty());
  // The first stack recorded after SELECT has the combat on top of the screens that led to it. By
  // the end they have all gone, by way of "wait".
  EXPECT_EQ(stacks.front(), (Stack{"free", "move", "menu", "weapon_choice", "combat_targeting", "combat"}));
  EXPECT_NE(std::find(stacks.begin(), stacks.end(), Stack{"free", "wait"}), stacks.end());
  EXPECT_EQ(g.state().state_names(), (Stack{"free"}));
  ASSERT_EQ(engaged.size(), 1U);
  EXPECT_EQ(engaged[0].positions, (Picks{{{2, 11}}}));
  EXPECT_TRUE(unit("Alden")->finished());
  EXPECT_TRUE(unit("Alden")->has_attacked());
  // 101 lost exactly what Alden's strikes dealt, and they dealt something.
  int dealt = 0;
  const auto& actions = g.action_log().actions;
  // Each damage record names the attacker first and has the amount at index 4. Filtering on Alden
  // leaves out what 101 dealt back.
  for (std::size_t i = logged_before; i < actions.size(); ++i)
    if (const auto* record = dynamic_cast<const UpdateRecords*>(actions[i].get()))
      if (record->record_type == "damage" && record->data.items()[0] == Value("Alden"))
        dealt += int(record->data.items()[4].as_int());
  // Without this check a combat in which Alden missed every time would pass, since the health lost
  // and the damage dealt would both be 0.
  EXPECT_GT(dealt, 0);
  EXPECT_EQ(unit("101")->get_hp(), hp - dealt);
}

}  // namespace
}  // namespace qv
