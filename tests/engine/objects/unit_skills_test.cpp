/*
 * Checks how a unit keeps its skill entries: what adding answers, what removing takes, how lookups
 * choose between copies, and when kept answers go stale. A test makes a fresh unit and skill
 * objects for it, then puts them through add_skill and remove_skill. Passing true as the last
 * argument turns either call into a trial that gives the answer but leaves the entries alone.
 * Results are read back from all_skills(), which holds every entry, and skills(), which leaves out
 * the hidden ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/epoch.h"
#include "engine/core/qvcached.h"
#include "engine/objects/model_fixture.h"
#include "engine/rules/item_funcs.h"

namespace qv {
namespace {

using test::ModelTest;

// Copies of one skill share a nid, so only uids tell them apart. The order is kept, so comparing
// two results also checks the order of the entries.
std::vector<UID> uids(const std::vector<std::shared_ptr<SkillObject>>& skills) {
  std::vector<UID> out;
  for (const auto& skill : skills) out.push_back(skill->uid);
  return out;
}

// The unit already holds `held` copies of one skill (each a new object),
// added as `held_type`; then a new copy is offered as `new_type`.
struct StackingCase {
  const char* name;
  const char* skill;
  int held;
  SourceType held_type;
  SourceType new_type;
  // Which object add_skill should return: null, the offered copy itself, or the copy added first.
  enum { Nothing, TheNewSkill, TheOldest } answer;
  std::vector<int> visible_after_adding;  // indexes of the copies shown after a real add (the new one is `held`)
};

TEST_F(ModelTest, AddSkillAnswersWhatTheStackWouldPushOut) {
  const std::vector<StackingCase> cases = {
      {"personal twice", "Vantage", 1, SourceType::PERSONAL, SourceType::PERSONAL, StackingCase::Nothing, {1}},
      {"default twice", "Vantage", 1, SourceType::DEFAULT, SourceType::DEFAULT, StackingCase::TheOldest, {1}},
      {"stack full of auras, default copy", "Poison", 3, SourceType::AURA, SourceType::DEFAULT,
       StackingCase::TheNewSkill, {1, 2, 3}},
      {"stack full of auras, aura copy", "Poison", 3, SourceType::AURA, SourceType::AURA, StackingCase::Nothing,
       {1, 2, 3}},
      {"stack not full", "Poison", 2, SourceType::AURA, SourceType::DEFAULT, StackingCase::Nothing, {0, 1, 2}},
  };
  for (const StackingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unit = make_unit();
    std::vector<std::shared_ptr<SkillObject>> copies;
    // Makes one copy more than is held: with `held` 3 the indexes run 0 to 3, and copies.back(),
    // index 3, is the one offered.
    for (int i = 0; i <= c.held; ++i) copies.push_back(create_skill(unit.get(), c.skill));
    for (int i = 0; i < c.held; ++i) unit->add_skill(copies[i], Value("source"), c.held_type);

    const std::shared_ptr<SkillObject> answer = unit->add_skill(copies.back(), {}, c.new_type, true);
    EXPECT_EQ(unit->all_skills().size(), static_cast<std::size_t>(c.held)) << "a test adds nothing";
    switch (c.answer) {
      case StackingCase::Nothing: EXPECT_EQ(answer, nullptr); break;
      case StackingCase::TheNewSkill: EXPECT_EQ(answer, copies.back()); break;
      case StackingCase::TheOldest: EXPECT_EQ(answer, copies.front()); break;
    }

    // The answer only reports. When the full aura stack answers with the new default copy, the
    // real add still stores it: 3 entries become 4, and skills() shows indexes 1, 2 and 3, with
    // the oldest hidden.
    EXPECT_EQ(unit->add_skill(copies.back(), {}, c.new_type), answer) << "a real add answers the same";
    EXPECT_EQ(unit->all_skills().size(), static_cast<std::size_t>(c.held + 1)) << "and appends the entry anyway";
    std::vector<UID> expected;
    for (int index : c.visible_after_adding) expected.push_back(copies[index]->uid);
    EXPECT_EQ(uids(unit->skills()), expected);
  }
}

TEST_F(ModelTest, RemoveSkillTakesRemovableKindsOrOnlyTheGrantorsOwnEntry) {
  struct RemovalCase {
    const char* name;
    SourceType held_type;
    Value held_source;
    SourceType request_type;
    Value request_source;
    bool taken;
  };
  // Class and personal entries go whatever the request says. Terrain and global entries stay under
  // a default request, and a terrain entry goes only when both type and source match its own.
  const std::vector<RemovalCase> cases = {
      {"terrain by a default request", SourceType::TERRAIN, Value::tuple({2, 3}), SourceType::DEFAULT, Value(), false},
      {"terrain by its own tile", SourceType::TERRAIN, Value::tuple({2, 3}), SourceType::TERRAIN, Value::tuple({2, 3}),
       true},
      {"terrain by another tile", SourceType::TERRAIN, Value::tuple({2, 3}), SourceType::TERRAIN, Value::tuple({3, 3}),
       false},
      {"class by any request", SourceType::KLASS, Value("Knight"), SourceType::AURA, Value(7), true},
      {"personal by any request", SourceType::PERSONAL, Value("Alden"), SourceType::DEFAULT, Value(), true},
      {"global by a default request", SourceType::GLOBAL, Value("game"), SourceType::DEFAULT, Value(), false},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unit = make_unit();
    const auto skill = create_skill(unit.get(), "Vantage");
    unit->add_skill(skill, c.held_source, c.held_type);

    const auto tested = unit->remove_skill(*skill, c.request_source, c.request_type, true);
    EXPECT_EQ(unit->all_skills().size(), 1u) << "a test removes nothing";
    // The trial left the entry in place, so this call starts from the same state and must give the
    // same answer.
    const auto removed = unit->remove_skill(*skill, c.request_source, c.request_type);
    EXPECT_EQ(tested, removed);
    if (c.taken) {
      ASSERT_TRUE(removed);
      // The pair names how the entry was held, not what was asked: the class case asks with AURA
      // and 7 but gets back "Knight" and KLASS.
      EXPECT_EQ(*removed, std::pair(c.held_source, c.held_type));
      EXPECT_TRUE(unit->all_skills().empty());
      EXPECT_TRUE(unit->skills().empty());
    } else {
      EXPECT_EQ(removed, std::nullopt);
      EXPECT_EQ(uids(unit->skills()), std::vector<UID>{skill->uid});
    }
  }
}

TEST_F(ModelTest, RemovingADisplacedDefaultCopyLeavesOneEntry) {
  const auto unit = make_unit();
  const auto first = create_skill(unit.get(), "Vantage");
  const auto second = create_skill(unit.get(), "Vantage");
  unit->add_skill(first);
  // Asks first, while `first` is still the only entry. Without the removal that follows, the real
  // add would leave both copies in all_skills().
  const auto displaced = unit->add_skill(second, {}, SourceType::DEFAULT, true);
  ASSERT_EQ(displaced, first);
  unit->remove_skill(*displaced, {});
  unit->add_skill(second);
  EXPECT_EQ(uids(unit->all_skills()), std::vector<UID>{second->uid});
}

TEST_F(ModelTest, GetSkillFindsTheNewestByNidAndAnyCopyByUid) {
  const auto unit = make_unit();
  const auto older = create_skill(unit.get(), "Vantage");
  const auto newer = create_skill(unit.get(), "Vantage");
  unit->add_skill(older, "Alden", SourceType::PERSONAL);
  unit->add_skill(newer, "Knight", SourceType::KLASS);

  EXPECT_EQ(unit->get_skill("Vantage"), newer);
  EXPECT_EQ(unit->get_skill(older->uid), older) << "a newer skill of the same nid hides it only by nid";
  EXPECT_EQ(unit->get_skill("Poison"), nullptr);
  EXPECT_EQ(unit->get_skill(UID{999}), nullptr);
  EXPECT_EQ(uids(unit->skills()), std::vector<UID>{newer->uid});
  EXPECT_EQ(uids(unit->all_skills()), (std::vector<UID>{older->uid, newer->uid}));
}

TEST_F(ModelTest, EveryCallOnTheSkillEntriesStartsANewEpoch) {
  epoch::init();
  const auto unit = make_unit();
  int computed = 0;
  // The counter sits inside the cached function, so it rises only when the answer is worked out
  // again.
  auto skill_count = qvcached([&computed](const UnitObject& u) {
    ++computed;
    return static_cast<int>(u.skills().size());
  });
  const auto skill = create_skill(unit.get(), "Vantage");

  EXPECT_EQ(skill_count(*unit), 0);
  unit->add_skill(skill, {}, SourceType::DEFAULT, true);
  EXPECT_EQ(skill_count(*unit), 0);
  unit->add_skill(skill);
  EXPECT_EQ(skill_count(*unit), 1);
  unit->remove_skill(*skill, {}, SourceType::DEFAULT, true);
  EXPECT_EQ(skill_count(*unit), 1);
  unit->remove_skill(*skill, {});
  EXPECT_EQ(skill_count(*unit), 0);
  // Five readings, each after a fresh start or a call on the entries, need five computations. Both
  // trial calls count too, though they changed no entry.
  EXPECT_EQ(computed, 5) << "no answer came from before a change";
  epoch::reset();
}

}  // namespace
}  // namespace qv
