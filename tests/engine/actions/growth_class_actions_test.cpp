/*
 * Checks that promotions, class changes, weapon experience and stat changes work out their effect,
 * apply it and give back the old values on reverse. SetUp loads a small database of classes, ranks
 * and items and puts a recording queue in place of the game's event queue. Each test then builds a
 * Fighter, runs an action through apply, reverse and sometimes execute, and reads the unit. The
 * weapon experience tests also read the alerts, and where a rank is passed, the recorded triggers.
 * Stats are compared as rows in the order HP, STR, DEF.
 */
#include "engine/actions/engine_actions.h"
#include "engine/actions/growth_class_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/action_runner.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/unit_rules_fixture.h"

namespace qv::test {
namespace {

// Keeps every trigger handed to it.
class RecordingEvents final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  // Stores a copy and returns false for each trigger, so no event is run and the list shows
  // exactly what the actions sent, in order.
  bool trigger(const EventTrigger& trigger) override {
    triggers.push_back(trigger);
    return false;
  }
  std::vector<EventTrigger> triggers;
};

class GrowthClassTest : public UnitRulesTest {
 protected:
  void SetUp() override {
    UnitRulesTest::SetUp();
    // The codec needs the action types registered before it can rebuild one from its saved form,
    // as the class change test does.
    register_engine_actions(game().action_registry());
    db().weapons.restore(json_value(R"([{"nid": "Sword", "name": "Sword"}, {"nid": "Axe", "name": "Axe"}])"));
    // A rank is passed when experience reaches its requirement, so a rise from 20 to 40 passes D
    // at 31 but not C at 71.
    db().weapon_ranks.restore(json_value(R"([{"rank": "E", "requirement": 1}, {"rank": "D", "requirement": 31},
                                            {"rank": "C", "requirement": 71}])"));
    // Fighter -> Warrior: HP -98 (to the base, never down), STR -99 (to
    // the base), DEF gains 2 under a cap of 20.
    db().classes.restore(json_value(R"([
      {"nid": "Knight", "name": "Knight", "max_stats": {"HP": 40, "STR": 30, "DEF": 30}, "wexp_gain": {}},
      {"nid": "Fighter", "name": "Fighter", "tier": 1, "bases": {"HP": 20, "STR": 5, "DEF": 3},
       "growths": {"HP": 70, "STR": 40, "DEF": 20}, "max_stats": {"HP": 60, "STR": 20, "DEF": 20},
       "wexp_gain": {"Axe": [true, 1, 0]}},
      {"nid": "Warrior", "name": "Warrior", "tier": 2, "promotes_from": "Fighter",
       "bases": {"HP": 28, "STR": 8, "DEF": 5}, "growths": {"HP": 80, "STR": 50, "DEF": 20},
       "max_stats": {"HP": 60, "STR": 25, "DEF": 20}, "promotion": {"HP": -98, "STR": -99, "DEF": 2},
       "wexp_gain": {"Axe": [true, 60, 0], "Sword": [true, 0, 50]}}
    ])"));
    // Blade names a weapon type and Stick does not, which gives GainWexp one item with a type to
    // raise and one without.
    db().items.restore(json_value(R"([
      {"nid": "Blade", "name": "Blade", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null], ["weapon_type", "Sword"]]},
      {"nid": "Stick", "name": "Stick", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["weapon", null]]}
    ])"));
    auto events = std::make_unique<RecordingEvents>();
    // The plain pointer is taken before the move, since the game owns the queue afterwards. It
    // stays valid as long as game().events is not replaced.
    recorded = events.get();
    game().events = std::move(events);
  }

  // A level 20 Fighter with 50 experience and HP, STR, DEF as given.
  static std::shared_ptr<UnitObject> fighter(Row stats) {
    // The second row holds the growths. They start at zero, so any growth seen later comes from an
    // action.
    auto unit = unit_with(stats, {0, 0, 0});
    unit->klass = "Fighter";
    unit->level = 20;
    unit->exp = 50;
    // Set after the stats and the class, because the maximum HP is read from the unit as it
    // stands.
    unit->current_hp = unit->get_max_hp();
    return unit;
  }
  // The waiting cues are played before temp_state is read, so a state asked for by an action has
  // had its chance to arrive.
  static std::vector<std::string> queued_states() {
    game().play_cues();
    return game().state().temp_state();
  }

  RecordingEvents* recorded = nullptr;
};

TEST_F(GrowthClassTest, PromotionGainsFollowTheirCodesAndReverseExactly) {
  // HP 30 is above the new base 28: -98 leaves it. STR 12 -> base 8 (-99).
  // DEF 25 under a new cap of 20 with gain 2 drops by 5.
  const auto unit = fighter({30, 12, 25});
  // 17 is neither the old maximum nor the new one, so the undo cannot reach it by refilling the
  // unit.
  unit->current_hp = 17;
  const auto promote = std::make_shared<Promote>(unit, "Warrior");
  EXPECT_EQ(row(promote->get_data().first), (Row{0, -4, -5}));
  // The second half of the data is the weapon experience gained, taken from the middle number of
  // the Warrior's entries: 60 for Axe and 0 for Sword.
  EXPECT_EQ(promote->get_data().second.get("Axe"), 60);
  EXPECT_EQ(promote->get_data().second.get("Sword"), 0);

  action::apply(promote);
  EXPECT_EQ(unit->klass, "Warrior");
  EXPECT_EQ(row(unit->stats), (Row{30, 8, 20}));
  EXPECT_EQ(unit->level, 1) << "promote_level_reset is on";
  EXPECT_EQ(unit->exp, 0);

  // HP is changed again between apply and reverse. The undo must put back the stored 17 and not
  // adjust this 3.
  unit->current_hp = 3;
  promote->reverse(game());
  EXPECT_EQ(unit->klass, "Fighter");
  EXPECT_EQ(row(unit->stats), (Row{30, 12, 25}));
  EXPECT_EQ(unit->level, 20);
  EXPECT_EQ(unit->exp, 50);
  EXPECT_EQ(unit->current_hp, 17);

  // -98 raises a stat below the new base.
  const auto low = fighter({21, 3, 0});
  // HP goes from 21 to the base 28, a change of 7, and STR from 3 to 8, a change of 5. DEF takes
  // its plain gain of 2, far below the cap.
  EXPECT_EQ(row(Promote(low, "Warrior").stat_changes), (Row{7, 5, 2}));

  // With the cap modifier the cap rises.
  low->stats.set("DEF", 19);
  low->stat_cap_modifiers.set("DEF", 5);
  // 19 + 2 = 21 would pass the class cap of 20 and leave a gain of 1. The modifier lifts the cap
  // to 25, so the full 2 fits.
  EXPECT_EQ(Promote(low, "Warrior").stat_changes.get("DEF"), 2);
}

TEST_F(GrowthClassTest, ClassChangeMovesByTheBasesAndKeepsTheLevel) {
  // The scope gives the codec a game to look units up in while it restores an action. The unit is
  // registered below so that it can be found there.
  const action_codec::LookupScope scope(game());
  const auto unit = fighter({30, 12, 19});
  game().register_unit(unit);
  const auto change = std::make_shared<ClassChange>(unit, "Warrior");
  // B' - B clamped between -c and M' + k - c: HP +8, STR +3, DEF +2 -> cap 1.
  EXPECT_EQ(row(change->stat_changes), (Row{8, 3, 1}));
  action::apply(change);
  EXPECT_EQ(unit->level, 20) << "class_change_level_reset is off";
  EXPECT_EQ(row(unit->stats), (Row{38, 15, 20}));
  change->reverse(game());
  EXPECT_EQ(row(unit->stats), (Row{30, 12, 19}));

  // With unit_stats_as_bonus the growths follow the class.
  set_constant("unit_stats_as_bonus", true);
  // Built after the constant is set, because should_add_growths is already settled at
  // construction. The first change has been reversed by now, so the unit is a Fighter again and
  // the two classes still differ.
  const auto bonus = std::make_shared<ClassChange>(unit, "Warrior");
  ASSERT_TRUE(bonus->should_add_growths);
  action::apply(bonus);
  // The change is the Warrior's growths less the Fighter's: 80 - 70 = 10, 50 - 40 = 10 and 20 - 20
  // = 0.
  EXPECT_EQ(row(unit->growths), (Row{10, 10, 0}));
  bonus->reverse(game());
  EXPECT_EQ(row(unit->growths), (Row{0, 0, 0}));

  // The action is read back through the base type, so the class name shows that the right type was
  // rebuilt and same_as that its contents survived.
  const std::shared_ptr<Action> restored = action_codec::restore_action(bonus->save());
  EXPECT_EQ(restored->class_name(), "ClassChange");
  EXPECT_TRUE(restored->same_as(*bonus));
}

TEST_F(GrowthClassTest, WeaponRanksAreAnnouncedOnceOnTheFirstApplication) {
  // The Fighter's Axe entry has no cap: the highest rank's 71 is the cap.
  const auto unit = fighter({30, 12, 19});
  game().register_unit(unit);
  unit->wexp.set("Axe", 20);

  // 20 -> 80, stored as 71, passes D (31) and C (71): only C is announced.
  const auto gain = std::make_shared<AddWexp>(unit, "Axe", 60);
  action::apply(gain);
  EXPECT_EQ(unit->wexp.get("Axe"), 71);
  // The size is asserted before the first entry is read. One alert for two ranks passed shows that
  // they are not announced one by one.
  ASSERT_EQ(game().alerts.items().size(), 1u);
  EXPECT_EQ(game().alerts.items()[0], Value::make_record("GainWexp",
                                                         Value::dict({{"unit", Value("abc")},
                                                                      {"rank", Value("C")},
                                                                      {"weapon_type", Value("Axe")}})));
  ASSERT_EQ(recorded->triggers.size(), 1u);
  EXPECT_EQ(recorded->triggers[0].nid, "unit_weapon_rank_up");
  EXPECT_EQ(recorded->triggers[0].extra.get("old_wexp"), Value(20));
  EXPECT_EQ(recorded->triggers[0].extra.get("rank"), Value("C"));
  EXPECT_EQ(recorded->triggers[0].extra.get("unit"), unit->memo_key());
  EXPECT_EQ(queued_states(), std::vector<std::string>{"alert"});

  // Reversed and replayed: the value comes back, nothing is announced.
  gain->reverse(game());
  EXPECT_EQ(unit->wexp.get("Axe"), 20);
  // execute is the replay path: it sets the value as apply did but leaves the announcements out,
  // so both counts stay at 1.
  gain->execute(game());
  EXPECT_EQ(unit->wexp.get("Axe"), 71);
  EXPECT_EQ(game().alerts.items().size(), 1u);
  EXPECT_EQ(recorded->triggers.size(), 1u);

  // Already at the cap: nothing rises, nothing is announced.
  const auto capped = fighter({30, 12, 19});
  capped->wexp.set("Axe", 71);
  // 71 + 10 = 81 is cut back to 71, which equals the old value, so no rank is passed.
  const auto at_cap = std::make_shared<AddWexp>(capped, "Axe", 10);
  action::apply(at_cap);
  EXPECT_EQ(capped->wexp.get("Axe"), 71);
  EXPECT_EQ(game().alerts.items().size(), 1u) << "nothing rose";

  // SetWexp clamps at construction and announces what it passes.
  const auto set = std::make_shared<SetWexp>(capped, "Sword", 40);
  EXPECT_EQ(set->wexp, 40);
  action::apply(set);
  EXPECT_EQ(recorded->triggers.back().extra.get("rank"), Value("D"));
  set->reverse(game());
  EXPECT_EQ(capped->wexp.get("Sword"), 0);
}

TEST_F(GrowthClassTest, GainWexpFollowsTheItemsWeaponType) {
  const auto unit = fighter({30, 12, 19});
  unit->klass = "Warrior";  // caps Sword at 50
  const auto blade = create_item(nullptr, "Blade");
  const auto stick = create_item(nullptr, "Stick");
  unit->wexp.set("Sword", 45);

  // The item decides which experience rises: Blade's type is Sword, and 45 + 20 = 65 is cut to the
  // cap of 50.
  const auto gain = std::make_shared<GainWexp>(unit, blade, 20);
  action::apply(gain);
  EXPECT_EQ(unit->wexp.get("Sword"), 50) << "clamped to the class's cap";
  EXPECT_EQ(gain->old_value, 45);
  EXPECT_EQ(gain->current_value, 50);
  gain->reverse(game());
  EXPECT_EQ(unit->wexp.get("Sword"), 45);

  // With no weapon type there is nothing to raise, and current_value stays 0. The reverse must
  // then write nothing either, or the Sword value of 45 would be lost.
  const auto none = std::make_shared<GainWexp>(unit, stick, 20);
  action::apply(none);
  EXPECT_EQ(none->current_value, 0);
  none->reverse(game());
  EXPECT_EQ(unit->wexp.get("Sword"), 45);
  // The rise from 45 to 50 passes no requirement, since the next one is 71, so not even the first
  // gain raised an alert.
  EXPECT_TRUE(game().alerts.items().empty());
}

TEST_F(GrowthClassTest, StatGrowthAndCapChangesReverse) {
  const auto unit = fighter({30, 12, 19});
  // 5 below the maximum of 30, so that the rise of 5 can be told from a refill: 25 + 5 = 30, while
  // the new maximum is 35.
  unit->current_hp = 25;
  const auto stats = std::make_shared<ApplyStatChanges>(unit, StatChangeMap{{"HP", 5}, {"STR", 1}});
  action::apply(stats);
  EXPECT_EQ(row(unit->stats), (Row{35, 13, 19}));
  EXPECT_EQ(unit->current_hp, 30) << "a risen maximum raises the current HP";
  stats->reverse(game());
  EXPECT_EQ(row(unit->stats), (Row{30, 12, 19}));
  EXPECT_EQ(unit->current_hp, 25);
  // Replayed after the undo, the same action adds its 5 to the restored 30 once more.
  stats->execute(game());
  EXPECT_EQ(unit->stats.get("HP"), 35);

  const auto growths = std::make_shared<ApplyGrowthChanges>(unit, StatChangeMap{{"DEF", 15}});
  action::apply(growths);
  EXPECT_EQ(unit->growths.get("DEF"), 15);
  growths->reverse(game());
  EXPECT_EQ(unit->growths.get("DEF"), 0);

  // The entry must be absent at the start, otherwise finding it after the undo would say nothing
  // about who made it. The undo takes the 3 off again and leaves a 0 behind.
  ASSERT_FALSE(unit->stat_cap_modifiers.contains("STR"));
  const auto caps = std::make_shared<ChangeStatCapModifiers>(unit, StatChangeMap{{"STR", 3}});
  action::apply(caps);
  EXPECT_EQ(unit->stat_cap_modifiers.get("STR"), 3);
  caps->reverse(game());
  ASSERT_TRUE(unit->stat_cap_modifiers.contains("STR")) << "the entry made stays";
  EXPECT_EQ(unit->stat_cap_modifiers.get("STR"), 0);
}

}  // namespace
}  // namespace qv::test
