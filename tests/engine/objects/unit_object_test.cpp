/*
 * Checks what a single unit answers about itself: gauges and their limits, turn flags, tags and
 * fields, combat figures, identity and sprite. Units come from the model fixture, and values the
 * unit does not hold are looked up in its class, its database unit or the installed equations. The
 * equations parser and the sprite factory are installed globally rather than on a unit, so they
 * affect each unit that asks afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/model_fixture.h"
#include "engine/rules/combat_calcs.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"

namespace qv {
namespace {

using test::ModelTest;

// Fatigue is the exception among the gauges: its setter stops at 0 but ignores the maximum, so 99
// is stored although get_max_fatigue answers 10. Mana has a maximum of 0 without an equation, so
// setting 5 stores 0.
TEST_F(ModelTest, GaugeSettersStoreWholeNumbersWithinTheirBounds) {
  const auto unit = make_unit();  // HP 20; the project has no mana, fatigue or guard equations
  struct Case {
    const char* name;
    std::function<void(UnitObject&)> set;
    std::function<int(const UnitObject&)> get;
    int expected;
  };
  const std::vector<Case> cases = {
      {"fatigue below 0", [](UnitObject& u) { u.set_fatigue(-4); }, &UnitObject::get_fatigue, 0},
      {"fatigue has no upper bound", [](UnitObject& u) { u.set_fatigue(99); }, &UnitObject::get_fatigue, 99},
      {"experience above 100", [](UnitObject& u) { u.set_exp(130); }, &UnitObject::get_exp, 100},
      {"experience below 0", [](UnitObject& u) { u.set_exp(-3); }, &UnitObject::get_exp, 0},
      {"HP above the maximum", [](UnitObject& u) { u.set_hp(999); }, &UnitObject::get_hp, 20},
      {"HP below 0", [](UnitObject& u) { u.set_hp(-5); }, &UnitObject::get_hp, 0},
      {"mana without a mana equation", [](UnitObject& u) { u.set_mana(5); }, &UnitObject::get_mana, 0},
      {"guard gauge above its maximum", [](UnitObject& u) { u.set_guard_gauge(12); }, &UnitObject::get_guard_gauge,
       10},
  };
  // The cases share one unit and run in order, so each must set its own gauge and not count on a
  // fresh value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*unit);
    EXPECT_EQ(c.get(*unit), c.expected);
  }
  EXPECT_EQ(unit->get_max_hp(), 20);
  EXPECT_EQ(unit->get_max_fatigue(), 10);
  EXPECT_EQ(unit->get_max_guard_gauge(), 10);
  EXPECT_EQ(unit->get_gauge_inc(), 2);
  EXPECT_EQ(unit->get_max_mana(), 0);
  EXPECT_EQ(unit->get_movement(), 5);
  EXPECT_EQ(unit->get_xcom_movement(), 0);
}

// A project whose equations answer mana as twice the MAG stat.
class ManaParser final : public Parser {
 public:
  // Movement is left out on purpose, so that asking for it under this parser ends in an
  // EquationError.
  bool has_member(std::string_view member) const override { return member == "mana" || member == "hitpoints"; }
  Value call(std::string_view member, const UnitObject& unit) const override {
    if (member == "hitpoints") return 30;
    // The factor is 2.5, so an odd MAG gives a fraction: 3 gives 7.5, which get_max_mana must cut
    // to 7.
    if (member == "mana") return 2.5 * unit.get_stat("MAG");
    throw EquationError(std::string(member));
  }
  Value get(std::string_view, const UnitObject&) const override { return 0; }
  Value get_expression(std::string_view, const UnitObject&) const override { return 0; }
};

TEST_F(ModelTest, GaugesAskTheInstalledEquations) {
  const auto unit = make_unit();
  unit->stats.set("MAG", 3);
  equations::install_parser(std::make_unique<ManaParser>());
  EXPECT_EQ(unit->get_max_mana(), 7) << "a fraction is cut toward zero";
  EXPECT_EQ(unit->get_max_hp(), 30);
  EXPECT_THROW(unit->get_movement(), EquationError);
  // Installing null brings back the default answers, seen by maximum HP returning from 30 to 20.
  // Without this the parser would stay in force beyond this test.
  equations::install_parser(nullptr);
  EXPECT_EQ(unit->get_max_hp(), 20);
}

TEST_F(ModelTest, TurnFlagsReadCumulativelyAndMovementLeftFollowsThem) {
  const auto unit = make_unit();
  // The value is stored now but hidden: movement_left() reports the full 5 until a flag says that
  // the unit has moved.
  unit->set_movement_left(2);
  EXPECT_EQ(unit->movement_left(), 5) << "the full movement until the unit has moved";

  unit->set_finished(true);
  EXPECT_TRUE(unit->has_attacked());
  EXPECT_TRUE(unit->has_traded());
  EXPECT_TRUE(unit->has_moved());
  EXPECT_EQ(unit->movement_left(), 2);
  unit->consume_movement(1);
  EXPECT_EQ(unit->movement_left(), 1);

  // Only the first flag is stored as true. Attacked, traded and moved were read from it, so a
  // saved state must not be expected to list them.
  EXPECT_EQ(unit->get_action_state(), (ActionState{true, false, false, false, false, false, false, false}));
  // The flags read downwards only: trading implies having moved but not having attacked.
  const ActionState traded_and_given{false, false, true, false, false, false, false, true};
  unit->set_action_state(traded_and_given);
  EXPECT_FALSE(unit->has_attacked());
  EXPECT_TRUE(unit->has_moved());
  EXPECT_TRUE(unit->has_given);
  EXPECT_EQ(unit->get_action_state(), traded_and_given);

  const auto partner = make_unit("Brisa");
  // The unit does not own its partner. The local variable keeps the partner alive, so the null
  // after reset() shows that the link was cleared and not merely expired.
  unit->strike_partner = partner;
  unit->has_run_ai = true;
  unit->reset();
  EXPECT_EQ(unit->get_action_state(), ActionState{});
  EXPECT_FALSE(unit->has_run_ai);
  EXPECT_EQ(unit->strike_partner.lock(), nullptr);

  unit->position = Point{3, 4};
  EXPECT_TRUE(unit->has_moved_any_distance());
  // The answer compares the current and previous positions, so making them equal turns it false.
  unit->previous_position = unit->position;
  EXPECT_FALSE(unit->has_moved_any_distance());
}

// The unit's own values come first and the fallbacks only fill gaps: Armor is appended after its
// own tags, and a field found nowhere returns the caller's default. A cap modifier is added to the
// cap, 40 + 5 = 45 for HP.
TEST_F(ModelTest, ClassAndDatabaseUnitFillWhatTheUnitLacks) {
  const auto unit = make_unit();
  unit->_tags = {"Lord", "Hero"};
  unit->set_field("motto", "Onward");
  unit->stat_cap_modifiers.set("HP", 5);

  EXPECT_EQ(unit->tags(), (std::vector<std::string>{"Lord", "Hero", "Armor"}));
  EXPECT_TRUE(unit->has_tag("Armor"));
  EXPECT_EQ(unit->get_field("motto"), Value("Onward"));
  EXPECT_EQ(unit->get_field("rank"), Value("Captain"));
  EXPECT_EQ(unit->get_field("age", 7), Value(7));
  EXPECT_EQ(unit->get_stat_cap("HP"), 45);
  EXPECT_EQ(unit->get_stat_cap("STR"), 30);
  ASSERT_NE(unit->prefab(), nullptr);
  EXPECT_EQ(unit->prefab()->klass, "Knight");
  EXPECT_EQ(unit->get_stat("STR"), 0);
  EXPECT_EQ(unit->get_growth("HP"), 0);

  // With no class and no database unit the lookups must still answer: null, no tags and a cap of
  // 30.
  UnitObject generic("Soldier 3");
  EXPECT_EQ(generic.prefab(), nullptr);
  EXPECT_TRUE(generic.tags().empty());
  EXPECT_EQ(generic.get_stat_cap("HP"), 30);
}

TEST_F(ModelTest, CombatFiguresComeFromTheCalculatorAndTheEquippedWeapon) {
  const auto unit = make_unit();
  // Zero and nullopt mean different things: zero is the answer without a weapon, nullopt means the
  // calculator could not supply a figure.
  EXPECT_EQ(unit->get_damage_with_current_weapon(), 0) << "no weapon";
  EXPECT_EQ(unit->get_accuracy_with_current_weapon(), 0);
  unit->equipped_weapon = create_item(unit.get(), "Iron Sword");
  EXPECT_EQ(unit->get_weapon(), unit->equipped_weapon);
  EXPECT_EQ(unit->get_damage_with_current_weapon(), std::nullopt) << "the null calculator knows no figure";
  EXPECT_EQ(unit->get_accuracy_with_current_weapon(), std::nullopt);
  EXPECT_EQ(unit->get_avoid_with_current_weapon(), 0);
}

TEST_F(ModelTest, UnitsPrintWithTheirPositionAndCompareByNid) {
  const auto unit = make_unit();
  EXPECT_EQ(unit->str(), "Unit Alden: None");
  unit->position = Point{3, 4};
  EXPECT_EQ(unit->str(), "Unit Alden: (3, 4)");
  // The twin has the same nid but no position, so equality and hash must ignore everything else
  // about the unit.
  const auto twin = make_unit();
  EXPECT_TRUE(*twin == *unit);
  EXPECT_EQ(std::hash<UnitObject>{}(*twin), std::hash<UnitObject>{}(*unit));
  EXPECT_EQ(unit->memo_key(), Value::make_object("UnitObject", Value("Alden")));
}

TEST_F(ModelTest, SpriteIsMadeOnceThroughTheInstalledFactory) {
  int made = 0;
  install_unit_sprite_factory([&made](UnitObject&) {
    ++made;
    return std::make_unique<NullUnitSprite>();
  });
  const auto unit = make_unit();
  UnitSprite* first = &unit->sprite();
  EXPECT_EQ(&unit->sprite(), first);
  // Dropping the sprite forces the factory to run again on the next request. The count proves it,
  // since a new sprite could land at the old address.
  unit->reset_sprite();
  unit->sprite();
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace qv
