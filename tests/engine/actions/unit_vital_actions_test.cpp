/*
 * Applies actions to registered units and checks the state after the action, after its reverse
 * and, in places, after a replay or a save and restore. The fixtures build on one another: the
 * base one registers the engine actions and supplies two helpers, and the fatigue and vital ones
 * add skills or an equation parser on top. A test keeps the pointer to the action it applied,
 * because the undo relies on what that same object recorded. Units and game variables are reached
 * through the one game() object, so later steps of a test see what earlier steps left behind.
 */
#include "engine/actions/engine_actions.h"
#include "engine/actions/unit_vital_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_registry.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/native_component.h"
#include "engine/board/game_board.h"
#include "engine/rules/equations.h"
#include "engine/rules/initiative_tracker.h"
#include "engine/rules/unit_rules_fixture.h"
#include "harness/gauge_parser.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using Notes = std::vector<std::pair<std::string, std::string>>;

class UnitPropertyTest : public UnitRulesTest {
 protected:
  void SetUp() override {
    UnitRulesTest::SetUp();
    register_engine_actions(game().action_registry());
  }

  // Returns the action with its concrete type, not as a plain Action, so a test can read fields
  // such as did_add and reverse the very object that was applied.
  template <typename A, typename... Args>
  static std::shared_ptr<A> apply(Args&&... args) {
    auto made = std::make_shared<A>(std::forward<Args>(args)...);
    action::apply(made);
    return made;
  }
  // The generic flag is set before the unit is registered. It defaults to false, which matters to
  // SetNid: only a generic unit can be renamed.
  static std::shared_ptr<UnitObject> registered(const std::string& nid, bool generic = false) {
    auto unit = unit_with({20, 5, 5}, {0, 0, 0}, nid);
    unit->generic = generic;
    game().register_unit(unit);
    return unit;
  }
};

TEST_F(UnitPropertyTest, ChangeFieldReplacesUnlessItCanAddNumbers) {
  const auto unit = registered("Alden");
  unit->set_field("gold", Value(10));
  unit->set_field("title", Value("Sir"));
  struct Case {
    const char* key;
    Value value;
    bool increment;
    Value applied, reversed;
  };
  // The cases share one unit and rely on starting from gold 10 and title "Sir". With increment,
  // gold goes 10 + 5 = 15; without it, the 5 simply replaces the 10.
  const std::vector<Case> cases = {
      {"gold", Value(5), true, Value(15), Value(10)},
      {"gold", Value(5), false, Value(5), Value(10)},
      {"title", Value(5), true, Value(5), Value("Sir")},   // text is replaced
      {"motto", Value(3), true, Value(3), Value("")},      // only the class has it
      {"new_key", Value("x"), false, Value("x"), Value("")},  // not owned: "" after undo
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.key);
    const auto change = apply<ChangeField>(unit, test.key, test.value, test.increment);
    // Reads the unit's own map directly, so a value that only the class supplies cannot stand in
    // for a missing entry.
    EXPECT_EQ(unit->_fields.get(test.key), test.applied);
    change->reverse(game());
    EXPECT_EQ(unit->_fields.get(test.key), test.reversed);
    // Undoing a key the unit did not own leaves that key behind with "". The map is rebuilt so
    // that the next case starts from the two original fields only.
    if (test.reversed == Value("")) unit->_fields = NidMap<Value>{{"gold", Value(10)}, {"title", Value("Sir")}};
  }
}

TEST_F(UnitPropertyTest, NotesChangeInPlaceOrAtTheEndAndReverseExactly) {
  // The tests that call restore_action open this scope on game() first and hold it until they end.
  const action_codec::LookupScope scope(game());
  const auto unit = registered("Alden");
  // "Origin" appears twice on purpose: only the first entry may change, and comparing whole lists
  // also catches a note that comes back in the wrong place.
  const Notes start = {{"Origin", "North"}, {"Trait", "Calm"}, {"Origin", "Second"}};
  unit->notes = start;

  const auto replace = apply<SetUnitNote>(unit, "Origin", "South");
  EXPECT_EQ(unit->notes, (Notes{{"Origin", "South"}, {"Trait", "Calm"}, {"Origin", "Second"}}));
  replace->reverse(game());
  EXPECT_EQ(unit->notes, start);

  // No note is called "Likes", so this one goes to the end, and the undo must shrink the list back
  // to three entries.
  const auto append = apply<SetUnitNote>(unit, "Likes", "Tea");
  EXPECT_EQ(unit->notes.back(), (std::pair<std::string, std::string>{"Likes", "Tea"}));
  append->reverse(game());
  EXPECT_EQ(unit->notes, start);

  // "Trait" sits in the middle, so the undo has to put it back at index 1; adding it at the end
  // would fail the comparison.
  const auto remove = apply<RemoveUnitNote>(unit, "Trait");
  EXPECT_EQ(unit->notes, (Notes{{"Origin", "North"}, {"Origin", "Second"}}));
  remove->reverse(game());
  EXPECT_EQ(unit->notes, start);

  // Nothing was removed here, so the reverse must not insert a "Missing" note.
  const auto nothing = apply<RemoveUnitNote>(unit, "Missing");
  nothing->reverse(game());
  EXPECT_EQ(unit->notes, start);

  // The action is saved after it was applied and reversed, so what it recorded on the way must
  // survive the round trip too.
  const std::shared_ptr<Action> restored = action_codec::restore_action(replace->save());
  EXPECT_TRUE(restored->same_as(*replace));
}

TEST_F(UnitPropertyTest, TagsAddAndRemoveOnlyWhatTheyChanged) {
  const auto unit = registered("Alden");
  unit->_tags = {"Lord"};
  // The unit already has the tag, so did_add stays false and the reverse knows it has nothing to
  // take away.
  const auto owned = apply<AddTag>(unit, "Lord");
  EXPECT_FALSE(owned->did_add);
  owned->reverse(game());
  EXPECT_EQ(unit->_tags, std::vector<std::string>{"Lord"}) << "its undo keeps the tag";

  const auto added = apply<AddTag>(unit, "Mounted");
  added->reverse(game());
  EXPECT_EQ(unit->_tags, std::vector<std::string>{"Lord"});

  const auto removed = apply<RemoveTag>(unit, "Lord");
  EXPECT_TRUE(unit->_tags.empty());
  removed->reverse(game());
  EXPECT_EQ(unit->_tags, std::vector<std::string>{"Lord"});
  // The same rule for removal: a tag that was not there must not appear through the undo.
  const auto absent = apply<RemoveTag>(unit, "Ghost");
  absent->reverse(game());
  EXPECT_EQ(unit->_tags, std::vector<std::string>{"Lord"});
}

TEST_F(UnitPropertyTest, DescriptivePropertiesReverse) {
  const auto unit = registered("Alden");
  unit->name = "Alden";
  unit->portrait_nid = "AldenFace";
  // The actions are applied while the list is being built, and a braced list is evaluated from
  // left to right, so they run in the order written.
  const std::vector<std::shared_ptr<Action>> changes = {
      apply<SetName>(unit, std::optional<std::string>("Sir Alden")),
      apply<SetVariant>(unit, std::optional<std::string>("Winter")),
      apply<ChangePortrait>(unit, std::optional<NID>("Masked")),
      apply<ChangeUnitDesc>(unit, std::optional<std::string>("A knight")),
      apply<ChangeAffinity>(unit, std::optional<NID>("Fire")),
  };
  EXPECT_EQ(unit->name, "Sir Alden");
  EXPECT_EQ(unit->variant, "Winter");
  EXPECT_EQ(unit->portrait_nid, "Masked");
  EXPECT_EQ(unit->desc, "A knight");
  EXPECT_EQ(unit->affinity, "Fire");
  // Undone newest first, the reverse of the order in which they were applied.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) (*it)->reverse(game());
  EXPECT_EQ(unit->name, "Alden");
  // The variant, description and affinity were not set beforehand, so they must return to no value
  // at all, which differs from an empty string.
  EXPECT_EQ(unit->variant, std::nullopt);
  EXPECT_EQ(unit->portrait_nid, "AldenFace");
  EXPECT_EQ(unit->desc, std::nullopt);
  EXPECT_EQ(unit->affinity, std::nullopt);
}

TEST_F(UnitPropertyTest, SetNidRenamesOnlyGenericUnitsAndKeepsTheirPlaces) {
  // No board: the renamed unit stands at a position that no earlier test's board decides on.
  game().board.reset();
  auto initiative = std::make_unique<InitiativeTracker>();
  // The game takes ownership on the next line; this reference stays valid as long as
  // game().initiative keeps that tracker.
  InitiativeTracker& order = *initiative;
  game().initiative = std::move(initiative);

  const auto unique = registered("Alden");
  // A unit that is not generic keeps its nid. The reverse of this idle action must do nothing as
  // well, and the lookup by "Alden" must still find the same unit.
  const auto idle = apply<SetNid>(unique, "Hero");
  EXPECT_EQ(unique->nid, "Alden");
  idle->reverse(game());
  EXPECT_EQ(game().get_unit("Alden"), unique);

  const auto generic = registered("101", true);
  generic->position = Point{2, 3};
  // The tracker knows units by nid, so a rename has to carry over both the place in the line and
  // the value 7, and the undo has to carry them back.
  order.append_unit(*generic, Value(7));
  const auto recruit = apply<SetNid>(generic, "Recruit");
  EXPECT_EQ(generic->nid, "Recruit");
  EXPECT_EQ(order.unit_line, std::vector<NID>{"Recruit"});
  EXPECT_EQ(order.get_initiative(*generic), Value(7));
  EXPECT_EQ(generic->position, (Point{2, 3}));
  EXPECT_EQ(game().get_unit("Recruit"), generic);
  EXPECT_EQ(game().get_unit("101"), nullptr);
  recruit->reverse(game());
  EXPECT_EQ(generic->nid, "101");
  EXPECT_EQ(game().get_unit("101"), generic);
  EXPECT_EQ(game().get_unit("Recruit"), nullptr);
  EXPECT_EQ(order.unit_line, std::vector<NID>{"101"});
  EXPECT_EQ(order.get_initiative(*generic), Value(7));

  // A nid another registered unit holds is refused, either way.
  LogCapture log;
  const auto clash = apply<SetNid>(generic, "Alden");
  EXPECT_EQ(generic->nid, "101");
  EXPECT_EQ(game().get_unit("Alden"), unique);
  EXPECT_TRUE(log.contains("another registered unit holds it"));
  // The rename to "Free" succeeds, but by the time of the undo a second unit is registered as
  // "101". Going back would give two units one nid, so the unit stays "Free".
  const auto back_clash = apply<SetNid>(generic, "Free");
  registered("101");  // another unit takes the old nid meanwhile
  back_clash->reverse(game());
  EXPECT_EQ(generic->nid, "Free");
  EXPECT_EQ(game().get_unit("Free"), generic);
}

// Its skills make the unit ignore fatigue.
struct Tireless : SkillComponent {
  // The second name, "tireless", is the one the skill data in the fixture below uses to refer to
  // this component.
  static ComponentSpec spec() { return {"Tireless", "tireless", {}, {}, {}, ""}; }
  bool ignore_fatigue(UnitObject&) const { return true; }
};

class FatigueTest : public UnitPropertyTest {
 protected:
  void SetUp() override {
    UnitPropertyTest::SetUp();
    // The component is registered before the skills are restored, since the Tireless skill in that
    // data names it.
    register_native<Tireless>(get_skill_components());
    db().skills.restore(json_value(R"([
      {"nid": "Fatigued", "name": "Fatigued", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Rested", "name": "Rested", "desc": "", "icon_nid": null, "icon_index": [0, 0], "components": []},
      {"nid": "Tireless", "name": "Tireless", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["tireless", null]]}
    ])"));
    // At 2, a change that ends below the maximum gives a unit Rested. The last fatigue test lowers
    // the variable to 1 and expects no skill.
    game().game_vars.set("_fatigue", Value(2));
  }
  // The nids of the unit's skills, oldest first.
  static std::vector<std::string> skill_nids(const UnitObject& unit) {
    std::vector<std::string> out;
    for (const auto& skill : unit.all_skills()) out.push_back(skill->nid);
    return out;
  }
  // Counts the skills registered in the game, which shows whether a replay made a new one.
  static std::size_t skill_count() { return game().skill_registry().size(); }
};

TEST_F(FatigueTest, ReachingTheMaximumSwapsRestedForFatiguedAndReverses) {
  const action_codec::LookupScope scope(game());
  const auto unit = registered("Alden");  // maximum fatigue 10 without an equation
  unit->set_fatigue(8);
  action::apply(std::make_shared<AddSkill>(game(), unit, "Rested", nullptr, Value("game"), SourceType::FATIGUE));
  ASSERT_EQ(skill_nids(*unit), std::vector<std::string>{"Rested"});

  // 8 + 3 = 11 passes the maximum of 10. The fatigue is not cut back to 10, and the skills are
  // swapped through two subactions, one for the skill that goes and one for the skill that comes.
  const auto tire = std::make_shared<ChangeFatigue>(unit, 3);
  action::apply(tire);
  EXPECT_EQ(unit->get_fatigue(), 11);
  EXPECT_EQ(skill_nids(*unit), std::vector<std::string>{"Fatigued"});
  ASSERT_EQ(tire->subactions.size(), 2u);

  tire->reverse(game());
  EXPECT_EQ(unit->get_fatigue(), 8);
  EXPECT_EQ(skill_nids(*unit), std::vector<std::string>{"Rested"});

  // A replay applies the kept skill actions: no new skill is made.
  const std::size_t made = skill_count();
  tire->execute(game());
  EXPECT_EQ(skill_nids(*unit), std::vector<std::string>{"Fatigued"});
  tire->reverse(game());
  tire->execute(game());
  EXPECT_EQ(skill_count(), made);
  EXPECT_EQ(unit->get_fatigue(), 11);

  // Below the maximum, a unit without either skill gains Rested.
  const auto fresh = registered("Bram");
  // A change of 0 still settles the skills: 0 is below 10 and the unit has neither skill, so it
  // gains Rested, and the undo takes it away again.
  const auto rest = std::make_shared<ChangeFatigue>(fresh, 0);
  action::apply(rest);
  EXPECT_EQ(skill_nids(*fresh), std::vector<std::string>{"Rested"});
  rest->reverse(game());
  EXPECT_TRUE(skill_nids(*fresh).empty());

  const std::shared_ptr<Action> restored = action_codec::restore_action(tire->save());
  EXPECT_TRUE(restored->same_as(*tire));
}

TEST_F(FatigueTest, FatigueIgnoredOrWithoutTheGameVariableGivesNoSkills) {
  const auto tireless = registered("Alden");
  action::apply(std::make_shared<AddSkill>(game(), tireless, "Tireless"));
  tireless->set_fatigue(9);
  // 9 + 5 would pass the maximum, but the skill blocks the change. The reverse must leave 9 as
  // well; subtracting the 5 anyway would give 4.
  const auto ignored = std::make_shared<ChangeFatigue>(tireless, 5);
  action::apply(ignored);
  EXPECT_EQ(tireless->get_fatigue(), 9);
  EXPECT_EQ(skill_nids(*tireless), std::vector<std::string>{"Tireless"});
  ignored->reverse(game());
  EXPECT_EQ(tireless->get_fatigue(), 9);

  game().game_vars.set("_fatigue", Value(1));
  const auto plain = registered("Bram");
  // A fresh unit is at 0, so -4 is held at 0.
  const auto tire = std::make_shared<ChangeFatigue>(plain, -4);
  action::apply(tire);
  EXPECT_EQ(plain->get_fatigue(), 0) << "never below 0";
  EXPECT_TRUE(skill_nids(*plain).empty());
  EXPECT_TRUE(tire->subactions.empty());
}

class VitalTest : public UnitPropertyTest {
 protected:
  void SetUp() override {
    UnitPropertyTest::SetUp();
    // Installed after the base setup. The checks below expect maximums of 20 HP and 10 mana.
    equations::install_parser(std::make_unique<GaugeParser>());
  }
  void TearDown() override {
    UnitPropertyTest::TearDown();
  }
};

TEST_F(VitalTest, HpChangesReadTheHpWhenAppliedAndManaChangesWhenMade) {
  const action_codec::LookupScope scope(game());
  const auto unit = registered("Alden");  // 20 HP at most
  // The loss of 30 stops at 0. The undo returns to the recorded 20 and does not add 30 back.
  const auto wound = apply<ChangeHP>(unit, -30);
  EXPECT_EQ(unit->get_hp(), 0) << "never below 0";
  wound->reverse(game());
  EXPECT_EQ(unit->get_hp(), 20);

  // The first application takes 20 to 15. After the HP is set to 12, the replay gives 12 - 5 = 7
  // and its undo gives 12, so each run records the HP it starts from.
  const auto hit = apply<ChangeHP>(unit, -5);
  unit->set_hp(12);
  hit->execute(game());
  EXPECT_EQ(unit->get_hp(), 7) << "a replay subtracts from the HP of that moment";
  hit->reverse(game());
  EXPECT_EQ(unit->get_hp(), 12);

  unit->set_mana(2);
  // Made while the mana is 2, so its result is fixed at 2 + 3 = 5 and its undo at 2. The 8 set
  // afterwards affects neither.
  const auto charge = std::make_shared<ChangeMana>(unit, 3);
  unit->set_mana(8);
  action::apply(charge);
  EXPECT_EQ(unit->get_mana(), 5) << "from the mana at construction";
  charge->execute(game());
  EXPECT_EQ(unit->get_mana(), 5);
  charge->reverse(game());
  EXPECT_EQ(unit->get_mana(), 2);

  struct Case {
    std::shared_ptr<Action> action;
    // A pointer to the getter lets one loop check both HP and mana.
    int (UnitObject::*read)() const;
    int applied, reversed;
  };
  unit->set_hp(4);
  // The three actions are made before any is applied, with HP at 4 and mana at 2. As the reverse
  // in the loop returns to those values, no case disturbs the next. Mana 50 is cut to 10.
  const std::vector<Case> sets = {
      {std::make_shared<SetHP>(unit, 1000), &UnitObject::get_hp, 20, 4},  // clamped to the maximum
      {std::make_shared<SetMana>(unit, 7), &UnitObject::get_mana, 7, 2},
      {std::make_shared<SetMana>(unit, 50), &UnitObject::get_mana, 10, 2},
  };
  for (const Case& test : sets) {
    action::apply(test.action);
    EXPECT_EQ(((*unit).*test.read)(), test.applied);
    test.action->reverse(game());
    EXPECT_EQ(((*unit).*test.read)(), test.reversed);
  }

  const std::shared_ptr<Action> restored = action_codec::restore_action(hit->save());
  EXPECT_TRUE(restored->same_as(*hit));
}

}  // namespace
}  // namespace qv::test
