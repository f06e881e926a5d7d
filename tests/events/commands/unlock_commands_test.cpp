// Opening the demo's chest: the unit's key is found and spent as a hit on
// the unit itself would spend it; several keys make a player choose, a
// skill that opens locks spends nothing, and a lock never kills.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "engine/component_system/native_component.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "events/event_fixture.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// A skill that opens any lock without a key.
struct OpensLocks : SkillComponent {
  // The second string is the name the last-key-untouched test passes to add_skill_component, so
  // the two must stay equal.
  static ComponentSpec spec() { return {"OpensLocks", "test_opens_locks", {}, {}, {}, ""}; }
  // Both arguments are ignored, so whichever unit holds the skill can open whatever region it is
  // asked about.
  bool can_unlock(UnitObject&, RegionObject*) const { return true; }
};

// Each test starts from a newly built game in level "0" with Alden at hand. The helpers build
// events tied to the chest's region, gather a unit's keys and show which states a command queued,
// so a test can compare keys, queue and event state around a single update.
class UnlockCommandsTest : public test::EventFixture {
 protected:
  // The base fixture is set up first because g is used right after it. The component is registered
  // before any test can attach it to a skill by name. ASSERT_TRUE ends the set-up if Alden or the
  // chest is absent, since the tests dereference alden without checking.
  void SetUp() override {
    EventFixture::SetUp();
    register_native<OpensLocks>(get_skill_components());
    g.build_new();
    g.start_level("0");
    alden = g.get_unit("Alden");
    ASSERT_TRUE(alden && g.get_region("Chest"));
  }
  // An event of the chest's region, for the unit.
  std::shared_ptr<Event> at_chest(const std::string& script, const std::shared_ptr<UnitObject>& unit) {
    // The region travels in the trigger's extra values as an object reference to "Chest". Without
    // it find_unlock refuses to work, which the first case of the failure test shows by using make
    // alone.
    return make(script, generic_trigger(Value::dict({{"region", Value::make_object("RegionObject", Value("Chest"))}}),
                                        unit, nullptr, Point{17, 2}));
  }
  // Keys come back in the order of the unit's item list, so front() is the first one held. The
  // shared pointers keep a key readable even after it has left its holder.
  std::vector<std::shared_ptr<ItemObject>> keys(const UnitObject& unit) const {
    std::vector<std::shared_ptr<ItemObject>> out;
    std::ranges::copy_if(unit.items, std::back_inserter(out), [](const auto& item) { return item->nid == "Door Key"; });
    return out;
  }
  // The count must be taken before the update under test, and the queue must not have shrunk
  // since: begin() plus a larger count than the size would run past the end.
  Names pushed_since(std::size_t before) const {
    const auto& all = g.state().temp_state();
    return Names(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  std::shared_ptr<UnitObject> alden;
};

TEST_F(UnlockCommandsTest, TheChestSpendsTheKeysOneUseAndTheEventWaitsForTheBrokenBanner) {
  make("give_item;Alden;Door Key;no_banner")->update();
  // Holding the pointer here lets the test read the uses after the key is spent, going from 1 to
  // 0.
  auto key = keys(*alden).front();
  EXPECT_EQ(key->data.get("uses"), Value(1));
  const EventPrefab* chest = db().events.get_from_nid("0 Open Chest");
  ASSERT_TRUE(chest);
  // This runs the level's own chest script instead of a single command, so the ring it hands over
  // later is part of the check.
  auto event = std::make_shared<Event>(
      *chest, generic_trigger(Value::dict({{"region", Value::make_object("RegionObject", Value("Chest"))}}), alden),
      g);
  const std::size_t before = g.state().temp_state().size();
  event->update();
  EXPECT_EQ(key->data.get("uses"), Value(0));
  EXPECT_EQ(pushed_since(before), Names{"alert"});
  EXPECT_EQ(g.alerts.items().back().as_record().type, "BrokenItem");
  EXPECT_EQ(event->state, EventRunState::paused);
  EXPECT_TRUE(std::ranges::none_of(alden->items, [](const auto& i) { return i->nid == "Guard Ring"; }))
      << "the ring waits for the banner";
  // The next test stores a player's choice under this name; here nothing is left in it once the
  // key is spent.
  EXPECT_TRUE(g.memory().get("unlock_item").is_none());
  // A second update resumes the paused event, and the ring arrives in it.
  event->update();
  EXPECT_TRUE(std::ranges::any_of(alden->items, [](const auto& i) { return i->nid == "Guard Ring"; }));
}

TEST_F(UnlockCommandsTest, APlayerChoosesAmongKeysAnEnemyTakesItsFirst) {
  make("give_item;Alden;Door Key;no_banner\ngive_item;Alden;Door Key;no_banner")->update();
  // Alden now holds two keys of one use each, so there is a real choice to make.
  auto event = at_chest("unlock;Alden", alden);
  const std::size_t before = g.state().temp_state().size();
  event->update();
  EXPECT_EQ(pushed_since(before), Names{"unlock_select"});
  EXPECT_EQ(event->state, EventRunState::paused);
  EXPECT_EQ(g.memory().get("current_unit").as_object().key->str(), "Alden");
  ASSERT_EQ(g.memory().get("all_unlock_items").items().size(), 2u);
  // The screen stores the choice; the second key is spent.
  g.memory().set_item("unlock_item", g.memory().get("all_unlock_items").items()[1]);
  event->update();
  // A key with no use left leaves its holder.
  ASSERT_EQ(keys(*alden).size(), 1u);
  EXPECT_EQ(keys(*alden)[0]->data.get("uses"), Value(1));

  auto enemy = g.get_unit("101");
  make("give_item;101;Door Key;no_banner\ngive_item;101;Door Key;no_banner")->update();
  // Alden's half has already queued a state, so the enemy's half compares against fresh counts
  // instead of expecting empty lists.
  const std::size_t alerts = g.alerts.items().size();
  const std::size_t pushed = g.state().temp_state().size();
  at_chest("unlock;101", enemy)->update();
  ASSERT_EQ(keys(*enemy).size(), 1u) << "its first key was spent and is gone";
  EXPECT_EQ(keys(*enemy)[0]->data.get("uses"), Value(1));
  EXPECT_EQ(g.alerts.items().size(), alerts) << "no banner for an enemy's key";
  EXPECT_EQ(g.state().temp_state().size(), pushed);
}

TEST_F(UnlockCommandsTest, ASkillOpensWithoutAKeyAndALockNeverKills) {
  // Alden has both a key and the skill, so the key's remaining use shows that the skill was
  // preferred.
  make("give_item;Alden;Door Key;no_banner\nadd_skill_component;Alden;Focus;test_opens_locks")->update();
  const std::size_t pushed = g.state().temp_state().size();
  auto event = at_chest("unlock;Alden", alden);
  event->update();
  EXPECT_EQ(keys(*alden).front()->data.get("uses"), Value(1));
  EXPECT_EQ(g.state().temp_state().size(), pushed);
  EXPECT_NE(event->state, EventRunState::paused);

  auto brisa = g.get_unit("Brisa");
  make("give_item;Brisa;Door Key;no_banner")->update();
  // Starting at 0 makes the lower bound visible: after the unlock the unit reads 1.
  brisa->current_hp = 0;
  at_chest("unlock;Brisa", brisa)->update();
  EXPECT_EQ(brisa->get_hp(), 1);
  EXPECT_TRUE(keys(*brisa).empty()) << "the spent key is gone";
}

TEST_F(UnlockCommandsTest, FailuresAreLoggedUnderTheCommandsName) {
  make("give_item;Alden;Door Key;no_banner")->update();
  struct Case {
    const char* line;
    bool in_region;
    std::string expected;
  };
  // The last case runs unlock for Brisa, who was given no key, and the message carries
  // find_unlock's name, as unlock does its search through that command.
  const Case cases[] = {
      {"find_unlock;Alden", false, "find_unlock: Can only find_unlock within a region's event script"},
      {"find_unlock;Nobody", true, "find_unlock: Couldn't find unit with nid Nobody"},
      {"spend_unlock;Nobody", true, "spend_unlock: Couldn't find unit with nid Nobody"},
      {"unlock;Brisa", true, "find_unlock: Somehow unlocked event without being able to"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier message from satisfying a later one.
    test::LogCapture log;
    (c.in_region ? at_chest(c.line, alden) : make(c.line))->update();
    EXPECT_TRUE(log.contains(c.expected)) << c.line;
  }
  EXPECT_EQ(keys(*alden).front()->data.get("uses"), Value(1)) << "nothing was spent";
}

}  // namespace
}  // namespace qv
