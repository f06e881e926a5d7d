/*
 * Tests how adding and removing skills changes what a unit holds, and that undo and replay bring
 * back the same skill objects, owners, HP and mana. AddSkill makes its skill object when it is
 * built by nid, apply hands it to the unit and reverse takes it away, so the tests keep the action
 * and compare its skill_obj with the unit's lists. The test records carry a component whose hooks
 * write to one shared list read through calls(), which has to be cleared before the steps whose
 * hooks are being checked. The maxima for HP and mana come from a small parser that reads plain
 * stats, so a stat change alone can lower them.
 */
#include "engine/actions/engine_actions.h"
#include "engine/actions/skill_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_codec.h"
#include "engine/actions/action_log.h"
#include "engine/actions/action_runner.h"
#include "engine/component_system/native_component.h"
#include "engine/game/game_state.h"
#include "engine/objects/model_fixture.h"
#include "engine/rules/equations.h"
#include "engine/rules/item_funcs.h"
#include "harness/log_capture.h"
#include "harness/singletons.h"

namespace qv::test {
namespace {

// Every lifecycle call of the test components, as "<skill nid>.<hook>@<unit nid>".
std::vector<std::string>& calls() {
  // The list lives as long as the process and is shared by every test, which is why SetUp empties
  // it.
  static std::vector<std::string> log;
  return log;
}

// #Class turns the type's name into the spec's text, so the two can't drift apart.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// Records hook calls without acting on them. The hooks are const and can't store anything in the
// component, so they write to the shared list.
struct Lifecycle : SkillComponent {
  QV_TEST_SPEC(Lifecycle, "lifecycle")
  static void note(SkillObject* s, const char* hook, const UnitObject& u) {
    calls().push_back(s->nid + "." + hook + "@" + u.nid);
  }
  void before_add(UnitObject& u, SkillObject* s) const { note(s, "before_add", u); }
  void after_add(UnitObject& u, SkillObject* s) const { note(s, "after_add", u); }
  void before_remove(UnitObject& u, SkillObject* s) const { note(s, "before_remove", u); }
  void after_remove(UnitObject& u, SkillObject* s) const { note(s, "after_remove", u); }
  void before_true_remove(UnitObject& u, SkillObject* s) const { note(s, "before_true_remove", u); }
  void after_true_remove(UnitObject& u, SkillObject* s) const { note(s, "after_true_remove", u); }
  // Two skills are involved here: `skill` is the one this component sits on, the listener, and
  // `gained` is the newcomer. A holder of Rescue that gains Sk writes
  // "Rescue.before_gain_skill(Sk)@U".
  void before_gain_skill(UnitObject& u, SkillObject* gained) const {
    calls().push_back(skill->nid + ".before_gain_skill(" + gained->nid + ")@" + u.nid);
  }
  void after_gain_skill(UnitObject& u, SkillObject* gained) const {
    calls().push_back(skill->nid + ".after_gain_skill(" + gained->nid + ")@" + u.nid);
  }
};
#undef QV_TEST_SPEC

// Maximum HP is the HP stat, maximum mana the MAG stat, bonuses included.
class StatGauges final : public Parser {
 public:
  bool has_member(std::string_view m) const override { return m == "hitpoints" || m == "mana"; }
  // Anything other than "hitpoints" reads MAG, which is sound because has_member admits just one
  // other name, "mana".
  Value call(std::string_view m, const UnitObject& unit) const override {
    return unit.get_stat(m == "hitpoints" ? "HP" : "MAG");
  }
  Value get(std::string_view, const UnitObject&) const override { return 0; }
  Value get_expression(std::string_view, const UnitObject&) const override { return 0; }
};

// Gives each test a registered unit "U" without skills and records to build skills from. Tests may
// replace `unit` midway when they need one without earlier skills, and add() then works on the new
// one.
class SkillActionsTest : public ModelTest {
 protected:
  void SetUp() override {
    reset_singletons();
    ModelTest::SetUp();
    // Restoring a saved action needs its type to be registered, which the tests that go through
    // action_codec rely on.
    register_engine_actions(game().action_registry());
    // Skills made from records find their component classes by nid.
    register_native<Lifecycle>(get_skill_components());
    calls().clear();
    // Frail takes 5 from HP and 3 from MAG while it is held, and so lowers both maxima that
    // StatGauges reports.
    db().skills.restore(json_value(R"([
      {"nid": "Frail", "name": "Frail", "desc": "", "icon_nid": null, "icon_index": [0, 0],
       "components": [["stat_change", [["HP", -5], ["MAG", -3]]]]}
    ])"));
    for (const char* nid : {"Sk", "Rescue", "Fragile"}) record(nid, true);
    // Installed before the unit is made, so that from the start its maxima are read from its
    // stats.
    equations::install_parser(std::make_unique<StatGauges>());
    unit = make_unit("U");
    game().register_unit(unit);
  }
  void TearDown() override {
    reset_singletons();
    ModelTest::TearDown();
  }

  // Appends a skill record under the nid, which also serves as its name. The component class is
  // shared between calls, but each record gets a component of its own.
  static void record(const std::string& nid, bool with_lifecycle) {
    static const auto lifecycle = std::make_shared<NativeComponentClass<Lifecycle>>();
    auto prefab = std::make_shared<SkillPrefab>(nid, nid, "");
    if (with_lifecycle) prefab->add_component(std::static_pointer_cast<SkillComponent>(lifecycle->make(Value())));
    db().skills.append(prefab, true);
  }

  // Builds and applies in one step, and returns the action so that the caller can reverse it. For
  // a nid without a record the action comes back with a null skill_obj, so that must be checked
  // before it is used.
  std::shared_ptr<AddSkill> add(const std::string& nid, SourceType type, Value source = {}) {
    auto action = std::make_shared<AddSkill>(game(), unit, nid, nullptr, std::move(source), type);
    action::apply(action);
    return action;
  }

  // Keeps the order of the list, so comparing two results checks order as well as membership.
  // Copies of one skill share a nid, and only the uid tells them apart.
  std::vector<UID> uids(const std::vector<std::shared_ptr<SkillObject>>& skills) const {
    std::vector<UID> out;
    for (const auto& s : skills) out.push_back(s->uid);
    return out;
  }

  static bool called(const std::string& entry) {
    return std::find(calls().begin(), calls().end(), entry) != calls().end();
  }

  std::shared_ptr<UnitObject> unit;
};

// Whether a second copy replaces the first, is refused or is held beside it depends on the source
// types of both, so each part uses its own unit.
TEST_F(SkillActionsTest, ASecondCopyDisplacesRefusesOrStacksByTheKindsOfSource) {
  // DEFAULT then DEFAULT: the first copy makes room, without true removal.
  const auto first = add("Sk", SourceType::DEFAULT);
  calls().clear();
  const auto second = add("Sk", SourceType::DEFAULT);
  EXPECT_EQ(uids(unit->all_skills()), std::vector<UID>{second->skill_obj->uid});
  // The displaced copy's removal is held as a sub-action of the gain, which lets reversing the
  // gain bring that copy back.
  EXPECT_EQ(second->subactions.size(), 1u);
  EXPECT_TRUE(called("Sk.before_remove@U"));
  EXPECT_FALSE(called("Sk.before_true_remove@U"));
  EXPECT_FALSE(called("Sk.after_true_remove@U"));
  action::reverse(second);
  EXPECT_EQ(uids(unit->all_skills()), std::vector<UID>{first->skill_obj->uid}) << "the displaced copy comes back";
  // Ownership follows possession: the returned copy belongs to the unit again, while the undone
  // one has no owner.
  EXPECT_EQ(first->skill_obj->owner_nid, std::optional<NID>("U"));
  EXPECT_FALSE(second->skill_obj->owner_nid);

  // KLASS then DEFAULT: refused, and undoing the refusal changes nothing.
  unit = make_unit("K");
  game().register_unit(unit);
  const auto klass = add("Sk", SourceType::KLASS, Value("Knight"));
  LogCapture log;
  const auto refused = add("Sk", SourceType::DEFAULT);
  EXPECT_TRUE(log.contains("Skill Sk could not be added as no instance could be displaced"));
  // The refusal is recorded on the action itself, so its reverse can tell that there is nothing to
  // take away and leaves the KLASS copy in place.
  EXPECT_FALSE(refused->did_something);
  action::reverse(refused);
  EXPECT_EQ(uids(unit->all_skills()), std::vector<UID>{klass->skill_obj->uid});

  // TERRAIN twice: both held, the newest shown.
  unit = make_unit("T");
  game().register_unit(unit);
  add("Sk", SourceType::TERRAIN, Value::tuple({1, 1}));
  const auto newest = add("Sk", SourceType::TERRAIN, Value::tuple({2, 2}));
  // all_skills lists every held copy, while skills shows one per nid, here the newest.
  EXPECT_EQ(unit->all_skills().size(), 2u);
  EXPECT_EQ(uids(unit->skills()), std::vector<UID>{newest->skill_obj->uid});
}

TEST_F(SkillActionsTest, ASkillMadeByNidIsOwnedOnlyWhileTheUnitHoldsIt) {
  auto gain = std::make_shared<AddSkill>(game(), unit, NID("Sk"));
  ASSERT_TRUE(gain->skill_obj);
  EXPECT_FALSE(gain->skill_obj->owner_nid) << "built, not yet given";
  // The first round applies and the second replays the same action, because a replay must set and
  // clear the owner just as the first run does.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 0) action::apply(gain);
    else action::execute(gain);
    EXPECT_EQ(gain->skill_obj->owner_nid, std::optional<NID>("U"));
    action::reverse(gain);
    EXPECT_FALSE(gain->skill_obj->owner_nid) << "an undone gain leaves the skill as it was built";
    EXPECT_TRUE(unit->all_skills().empty());
  }
}

TEST_F(SkillActionsTest, RemovalByNidTakesTheOldestRemovableCopiesAndWarnsForTheRest) {
  struct Case {
    int count;
    std::vector<int> left;  // indexes of the copies still held
    const char* warning;
  };
  // Three copies are held in each case. A count of 2 takes the oldest two and leaves index 2; 5
  // takes all three and warns about the 5 - 3 = 2 it could not find; -1 means all of them, so
  // nothing is missing.
  const std::vector<Case> cases = {
      {2, {2}, nullptr},
      {5, {}, "2 removable instances of Skill Sk not found in Unit U: None's skills"},
      {-1, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Each case gets a new unit under the same nid, so it starts without copies and the warning
    // text stays the same.
    unit = make_unit("U");
    game().register_unit(unit);
    std::vector<UID> copies;
    for (int i = 0; i < 3; ++i) copies.push_back(add("Sk", SourceType::PERSONAL, Value("U"))->skill_obj->uid);
    LogCapture log;
    auto removal = std::make_shared<RemoveSkill>(unit, "Sk", c.count);
    action::apply(removal);
    std::vector<UID> expected;
    for (int i : c.left) expected.push_back(copies[i]);
    EXPECT_EQ(uids(unit->all_skills()), expected);
    if (c.warning) {
      EXPECT_TRUE(log.contains(c.warning));
    }
    action::reverse(removal);
    EXPECT_EQ(unit->all_skills().size(), 3u) << "the undo gives every removed copy back";
  }
}

TEST_F(SkillActionsTest, AGrantorsOwnEntryNeedsItsSourceAndAnUnknownNidChangesNothing) {
  // A traveler's entry belongs to its grantor, here "Dara". A removal that names only the skill
  // must leave it alone and warn, while one that gives the same source and type removes it.
  add("Rescue", SourceType::TRAVELER, Value("Dara"));
  {
    LogCapture log;
    action::apply(std::make_shared<RemoveSkill>(unit, "Rescue"));
    EXPECT_TRUE(log.contains("No removable instance of Skill Rescue in Unit U: None's skills"));
    EXPECT_EQ(unit->all_skills().size(), 1u);
  }
  action::apply(std::make_shared<RemoveSkill>(unit, "Rescue", -1, Value("Dara"), SourceType::TRAVELER));
  EXPECT_TRUE(unit->all_skills().empty());

  LogCapture log;
  const auto missing = add("Nowhere", SourceType::DEFAULT);
  EXPECT_TRUE(log.contains("Couldn't find skill Nowhere"));
  EXPECT_FALSE(missing->skill_obj);
  // An action without a skill object must still stand up to replay and reverse, because it can sit
  // in a history like any other.
  action::execute(missing);
  action::reverse(missing);
  EXPECT_TRUE(unit->all_skills().empty());
}

TEST_F(SkillActionsTest, TrueRemovalHappensOnceAndALoadedRemovalGivesTheRegisteredSkillBack) {
  const action_codec::LookupScope scope(game());
  const auto gained = add("Fragile", SourceType::DEFAULT);
  const std::shared_ptr<SkillObject> skill = gained->skill_obj;
  auto removal = std::make_shared<RemoveSkill>(unit, "Fragile");
  action::apply(removal);
  // These calls run the action's own reverse and execute. Together with the apply above, the skill
  // is removed twice by now, giving two after_remove calls, but the true-removal hooks belong to
  // the first run alone.
  removal->reverse(game());
  removal->execute(game());
  removal->reverse(game());
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "Fragile.after_true_remove@U"), 1);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "Fragile.before_true_remove@U"), 1);
  EXPECT_EQ(std::count(calls().begin(), calls().end(), "Fragile.after_remove@U"), 2);

  // Saved and read back, the record names the registered skill.
  removal->execute(game());
  // Saved while the skill is off the unit, so the restored action's reverse has something to give
  // back.
  const Value saved = removal->save();
  const std::shared_ptr<Action> restored = action_codec::restore_action(saved);
  EXPECT_TRUE(unit->all_skills().empty());
  restored->reverse(game());
  ASSERT_EQ(unit->all_skills().size(), 1u);
  // Compares pointers, not nids: a new skill built from the record would look the same but lose
  // whatever state the old object held.
  EXPECT_EQ(unit->all_skills().front(), skill) << "the very skill object the registry holds";
}

TEST_F(SkillActionsTest, HpAndManaFollowLoweredMaximaAndComeBackOnUndo) {
  unit->stats.set("MAG", 8);
  unit->set_hp(20);
  unit->set_mana(8);
  const auto frail = add("Frail", SourceType::DEFAULT);
  // Frail lowers the maxima to 20 - 5 = 15 HP and 8 - 3 = 5 mana, and the current values are cut
  // to match. Removing it raises only the maxima, so the undo has to write the old 20 and 8 back.
  EXPECT_EQ(unit->get_hp(), 15);
  EXPECT_EQ(unit->get_mana(), 5);
  action::reverse(frail);
  EXPECT_EQ(unit->get_hp(), 20);
  EXPECT_EQ(unit->get_mana(), 8);

  ResetUnitVars direct(unit);
  unit->stats.set("HP", 12);
  direct.apply(game());
  EXPECT_EQ(unit->get_hp(), 12);
  direct.reverse(game());
  // Reads the stored field because the HP stat, and with it the maximum, is still 12 at this
  // point.
  EXPECT_EQ(unit->current_hp, 20) << "the snapshot is written back whatever the maximum";
}

TEST_F(SkillActionsTest, LifecycleHooksRunInTheirOrderAndTheGainedSkillJoinsOnlyTheAfterWalk) {
  add("Rescue", SourceType::PERSONAL, Value("U"));
  // Drops the entries from gaining Rescue, which is here only as the listener.
  calls().clear();
  add("Sk", SourceType::DEFAULT);
  // Sk is not yet held when the before walk runs, so only Rescue reports there. By the after walk
  // it is held, and it reports its own arrival last.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "Sk.before_add@U",
                         "Rescue.before_gain_skill(Sk)@U",
                         "Sk.after_add@U",
                         "Rescue.after_gain_skill(Sk)@U",
                         "Sk.after_gain_skill(Sk)@U",
                     }));
}

TEST_F(SkillActionsTest, ASharedStatusKeepsItsOwnerAndIsNotHeldTwiceFromOneGrantor) {
  // The status is made for U but held by V below, so the owner and the holder are different units.
  const std::shared_ptr<SkillObject> status = create_skill(unit.get(), "Sk");
  game().register_skill(status);
  auto other = make_unit("V");
  game().register_unit(other);
  const Value tile = Value::tuple({3, 3});
  for (const SourceType type : {SourceType::TERRAIN, SourceType::REGION, SourceType::AURA}) {
    SCOPED_TRACE(std::string(to_text(type)));
    // Cleared for each source type, so an after_add left by the previous round can't satisfy this
    // one's check.
    calls().clear();
    auto gain = std::make_shared<AddSkill>(game(), other, status, nullptr, tile, type);
    action::apply(gain);
    EXPECT_EQ(status->owner_nid, std::optional<NID>("U")) << "the unit it was made for";
    EXPECT_TRUE(called("Sk.after_add@V")) << "the hooks see the holder";
    // The same object from the same tile and source type counts as already held. A second entry
    // would survive one undo and leave the status behind.
    action::apply(std::make_shared<AddSkill>(game(), other, status, nullptr, tile, type));
    EXPECT_EQ(other->all_skills().size(), 1u) << "a replayed status adds no second entry";
    action::apply(std::make_shared<RemoveSkill>(other, status, -1, tile, type));
    EXPECT_TRUE(other->all_skills().empty());
    EXPECT_EQ(status->owner_nid, std::optional<NID>("U"));
  }
}

TEST_F(SkillActionsTest, SavedFormsNameTheSkillByUidOrNid) {
  const action_codec::LookupScope scope(game());
  const auto gained = add("Sk", SourceType::TERRAIN, Value::tuple({1, 2}));
  const auto restored = std::dynamic_pointer_cast<AddSkill>(action_codec::restore_action(gained->save()));
  ASSERT_TRUE(restored);
  // The saved form names the registered skill, so restoring finds that same object and does not
  // build another.
  EXPECT_EQ(restored->skill_obj, gained->skill_obj);
  EXPECT_EQ(restored->source_type, SourceType::TERRAIN);
  EXPECT_EQ(restored->source, gained->source);
  EXPECT_TRUE(restored->did_something);

  // This removal was never applied, so it knows only the nid and the count; the restored copy must
  // not have picked up a skill object.
  const auto by_nid = std::make_shared<RemoveSkill>(unit, "Sk", 2);
  const auto back = std::dynamic_pointer_cast<RemoveSkill>(action_codec::restore_action(by_nid->save()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->skill.nid, "Sk");
  EXPECT_FALSE(back->skill.object);
  EXPECT_EQ(back->count, 2);
}

}  // namespace
}  // namespace qv::test
