// What one strike does: the components' strike methods (own, lent, the
// parent item's) and the default shake, sound, tint and miss animation
// added after them, by the target's projected HP.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/unit_vital_actions.h"
#include "engine/component_system/hook_fixture.h"
#include "engine/component_system/strike_hooks.h"
#include "utilities/general_random.h"

namespace qv::test {
namespace {

// The class name becomes the spec's first field as text, so it can't drift from the struct's name.
// The macro is undefined again after the last component.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// A null item is logged as "none" instead of being dereferenced.
std::string where(ItemObject* item) { return item ? item->nid : "none"; }

// Logs "<nid>.<hook>@<item in place>".
struct HitOnly : ItemComponent {
  // There is no on_crit or on_glancing_hit here on purpose: the expected logs further down show
  // on_hit answering in their place for a crit and a glancing hit.
  QV_TEST_SPEC(HitOnly, "hit_only")
  void on_hit(ActionList&, PlaybackList&, UnitObject*, ItemObject* item, UnitObject*, ItemObject*, Point,
              std::string_view, const AttackInfo&) const {
    // The item logged is the one handed to the hook. For a component of a parent item this reads
    // "@Parent" even though the strike was made with the nested item.
    hook_calls().push_back("hit_only.on_hit@" + where(item));
  }
  void after_strike(ActionList&, PlaybackList&, UnitObject*, ItemObject* item, UnitObject*, ItemObject*,
                    std::string_view, const AttackInfo&, Strike strike) const {
    hook_calls().push_back("hit_only.after_strike@" + where(item) + " " + enum_to_value(strike).str());
  }
};
struct HitAndCrit : ItemComponent {
  // Having both hooks shows that a crit picks on_crit instead of on_hit and doesn't run the two
  // together. A glancing hit still falls back to on_hit.
  QV_TEST_SPEC(HitAndCrit, "hit_and_crit")
  void on_hit(ActionList&, PlaybackList&, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
              std::string_view, const AttackInfo&) const {
    hook_calls().push_back("hit_and_crit.on_hit");
  }
  void on_crit(ActionList&, PlaybackList&, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
               std::string_view, const AttackInfo&) const {
    hook_calls().push_back("hit_and_crit.on_crit");
  }
};
// Chooses the strike's sound itself: its value.
struct Sounder : ItemComponent {
  // Both hooks append the same record, so the tests can compare how a hit and a miss treat a sound
  // that is already in the playback.
  QV_TEST_SPEC(Sounder, "sounder")
  void sound(PlaybackList& playback) const { playback.append(playback::HitSound(value().str())); }
  void on_hit(ActionList&, PlaybackList& playback, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
              std::string_view, const AttackInfo&) const {
    sound(playback);
  }
  void on_miss(ActionList&, PlaybackList& playback, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
               std::string_view, const AttackInfo&) const {
    sound(playback);
  }
};
// Logs its crit preparation whatever its skill's activity.
struct Focus : SkillComponent {
  QV_TEST_SPEC(Focus, "focus")
  void before_crit(ActionList& actions, PlaybackList&, UnitObject& attacker, ItemObject*, UnitObject* defender,
                   ItemObject*, std::string_view mode, const AttackInfo&) const {
    // The defender may be null and is then logged as "none". The skill's own name is not logged,
    // so two skills with this component give identical lines.
    hook_calls().push_back("focus " + attacker.nid + " on " + (defender ? defender->nid : "none") + " " +
                           std::string(mode));
    // The null entry is a countable mark: the test looks at the size of the list and runs no
    // action from it.
    actions.push_back(nullptr);
  }
};

#undef QV_TEST_SPEC

// The values index the function table in strike(), so the order here and the order there must
// change together.
enum class Hook { Hit, Glancing, Crit, Miss };

// Fixture with a target at 10 of 10 HP and an attacker at 5 of 20. Hooks are called directly with
// a hand-made action list, and the playback they leave is compared with the expected records.
class StrikeHooksTest : public HookTest {
 protected:
  void SetUp() override {
    HookTest::SetUp();
    attacker = unit("Attacker");
    target = unit("Target", "enemy");
    target->stats.set("HP", 10);
    target->set_hp(10);
    attacker->stats.set("HP", 20);
    // The attacker has room to be healed, which the drain case needs: summing both units' changes
    // would give 10 + 10 - 10 = 10 for the target and hide a lethal hit.
    attacker->set_hp(5);
    // The highest number asked for, and each range asked.
    general_random::install_source([this](std::int64_t a, std::int64_t b) {
      // Returning the upper bound makes the numbered sound names predictable, as in "Attack Hit 5"
      // from the range 1 to 5. Recording the bounds shows which draws were made.
      ranges.emplace_back(a, b);
      return b;
    });
  }

  // Both lists are taken by value, so a caller's phase list can be used for several strikes
  // without collecting records. Actions that hooks add are dropped with the copy; the playback
  // alone is returned.
  PlaybackList strike(Hook hook, ItemObject* item, UnitObject* struck, ActionList actions, PlaybackList playback = {},
                      bool first_item = true) {
    using Fn = void (*)(ActionList&, PlaybackList&, UnitObject*, ItemObject*, UnitObject*, ItemObject*, Point,
                        std::string_view, const AttackInfo&, bool);
    // One pointer type serves all four hooks because they share a signature. The entries stand in
    // the order of the Hook enumerators.
    const Fn hooks[] = {&item_system::on_hit, &item_system::on_glancing_hit, &item_system::on_crit,
                        &item_system::on_miss};
    hooks[static_cast<int>(hook)](actions, playback, attacker.get(), item, struck, nullptr, Point{3, 3}, "attack",
                                  AttackInfo{0, 0}, first_item);
    return playback;
  }
  // The action is built but not run, so it stands for a change that is still pending when the
  // hooks look at the list.
  std::shared_ptr<Action> change(const std::shared_ptr<UnitObject>& who, int num) {
    return std::make_shared<ChangeHP>(who, num);
  }

  std::shared_ptr<UnitObject> attacker, target;
  // Kept in the order asked, so an extra draw, a missing one or one with other bounds fails the
  // comparison at the end of the table test.
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
};

TEST_F(StrikeHooksTest, DefaultPlaybackFollowsTheTargetsProjectedHp) {
  const playback::Colour white = {255, 255, 255};
  const auto plain = item("Plain");
  struct Case {
    const char* why;
    Hook hook;
    // False passes a null target, which is how a strike on a tile looks to the hooks.
    bool with_target;
    ActionList actions;
    std::vector<PlaybackBrush> expected;
  };
  // The target starts at 10, so -10 projects to 0 and -11 to -1, both lethal, while -3 leaves 7
  // and counts as a wound. A healing hit adds nothing at all, but a healing crit still gets its
  // full set. The crit on a tile keeps a change to the target in its list to show that, without a
  // target, just the shake is added.
  const std::vector<Case> cases = {
      {"lethal hit", Hook::Hit, true, {change(target, -10)},
       {playback::Shake(2), playback::HitSound("Final Hit"), playback::UnitTintAdd(target, white)}},
      {"wounding hit", Hook::Hit, true, {change(target, -3)},
       {playback::Shake(1), playback::HitSound("Attack Hit 5"), playback::UnitTintAdd(target, white)}},
      {"healing hit", Hook::Hit, true, {change(target, 5)}, {}},
      {"a drain healing the attacker counts only for the attacker", Hook::Hit, true,
       {change(attacker, 10), change(target, -10)},
       {playback::Shake(2), playback::HitSound("Final Hit"), playback::UnitTintAdd(target, white)}},
      {"a hit on a tile", Hook::Hit, false, {}, {}},
      {"glancing hit", Hook::Glancing, true, {change(target, -3)},
       {playback::Shake(4), playback::HitSound("No Damage"), playback::UnitTintAdd(target, white)}},
      {"lethal glancing hit", Hook::Glancing, true, {change(target, -11)},
       {playback::Shake(2), playback::HitSound("Final Hit"), playback::UnitTintAdd(target, white)}},
      {"lethal crit", Hook::Crit, true, {change(target, -12)},
       {playback::Shake(3), playback::CritVibrate(target), playback::HitSound("Final Hit"),
        playback::HitSound("Critical Hit 2"), playback::CritTint(target, white)}},
      {"healing crit is not tested", Hook::Crit, true, {change(target, 4)},
       {playback::Shake(3), playback::CritVibrate(target), playback::HitSound("Critical Hit 2"),
        playback::CritTint(target, white)}},
      {"crit on a tile", Hook::Crit, false, {change(target, -12)}, {playback::Shake(3)}},
      {"miss", Hook::Miss, true, {}, {playback::HitSound("Attack Miss 2"), playback::HitAnim("MapMiss", target)}},
      {"miss on a tile", Hook::Miss, false, {}, {playback::HitSound("Attack Miss 2"), playback::HitAnim("MapMiss", nullptr)}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.why);
    // The item has no components and the playback starts empty, so everything that comes back was
    // added by default.
    const PlaybackList got = strike(test.hook, plain.get(), test.with_target ? target.get() : nullptr, test.actions);
    // The comparison covers the order of the records as well as their content.
    EXPECT_EQ(std::vector<PlaybackBrush>(got.begin(), got.end()), test.expected);
  }
  // Since the HP is still 10, each case above was projected from the same starting value.
  EXPECT_EQ(target->get_hp(), 10) << "the hooks apply nothing";
  // Three draws cover the whole table. Names without a number, such as "Final Hit" and "No
  // Damage", need none.
  EXPECT_EQ(ranges, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 5}, {1, 2}, {1, 2}}));
}

TEST_F(StrikeHooksTest, AComponentsSoundOrTintIsKept) {
  const playback::Colour white = {255, 255, 255};
  const auto loud = item("Loud", {make_component<Sounder>(Value("Custom"))});
  // The component's sound comes first because the defaults are added after the components have
  // answered. It replaces "Attack Hit 5", while shake and tint are still added.
  PlaybackList got = strike(Hook::Hit, loud.get(), target.get(), {change(target, -3)});
  EXPECT_EQ(std::vector<PlaybackBrush>(got.begin(), got.end()),
            (std::vector<PlaybackBrush>{playback::HitSound("Custom"), playback::Shake(1),
                                        playback::UnitTintAdd(target, white)}));
  // A miss makes no such check: its default sound and animation follow even though the component
  // has already chosen a sound.
  got = strike(Hook::Miss, loud.get(), target.get(), {});
  EXPECT_EQ(std::vector<PlaybackBrush>(got.begin(), got.end()),
            (std::vector<PlaybackBrush>{playback::HitSound("Custom"), playback::HitSound("Attack Miss 2"),
                                        playback::HitAnim("MapMiss", target)}));

  // Records already in the phase list count as well.
  PlaybackList phase;
  // One tint of the attacker and one crit tint of the target. The strikes below start from copies
  // of this list.
  phase.append(playback::UnitTintSub(attacker, white));
  phase.append(playback::CritTint(target, white));
  // Two records were there and two are added, which makes 4. The temporary item lives until the
  // end of the full expression, so the raw pointer holds during the strike.
  got = strike(Hook::Hit, item("Plain").get(), target.get(), {change(target, -3)}, phase);
  EXPECT_EQ(got.size(), 4u) << "a shake and a sound, no second tint";
  // The change leaves the target at 7, so no "Final Hit" joins the critical sound and one
  // hit_sound record is expected. The crit tint already in the list is not doubled.
  got = strike(Hook::Crit, item("Plain").get(), target.get(), {change(target, -3)}, phase);
  EXPECT_EQ(got.get("crit_tint").size(), 1u);
  EXPECT_EQ(got.get("hit_sound").size(), 1u);
}

TEST_F(StrikeHooksTest, ComponentsAnswerByStrikeAndParentsOnlyForTheFirstItem) {
  const auto single = item("Single", {make_component<HitOnly>(), make_component<HitAndCrit>()});
  // Crit comes before glancing here, unlike in the enum, and the expected log follows this order.
  for (const Hook hook : {Hook::Hit, Hook::Crit, Hook::Glancing, Hook::Miss})
    strike(hook, single.get(), target.get(), {});
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{
                              "hit_only.on_hit@Single", "hit_and_crit.on_hit",     // hit
                              "hit_only.on_hit@Single", "hit_and_crit.on_crit",    // crit
                              "hit_only.on_hit@Single", "hit_and_crit.on_hit",     // glancing
                          }))
      << "a miss asks only on_miss";

  // The log is shared by all components and keeps growing, so it is emptied before the parent
  // item's part is measured.
  hook_calls().clear();
  const auto parent = item("Parent", {make_component<HitOnly>()});
  // The nested item has no components of its own, so any line logged from here on comes from the
  // parent.
  const auto sub = item("Sub");
  nest(parent, sub);
  strike(Hook::Hit, sub.get(), target.get(), {}, {}, false);
  EXPECT_TRUE(hook_calls().empty()) << "not the first item of its side";
  // Two rules meet here: the first item of its side also asks its parent, and the parent's
  // component answers the crit with on_hit because it has no on_crit.
  strike(Hook::Crit, sub.get(), target.get(), {}, {}, true);
  ActionList actions;
  PlaybackList playback;
  // after_strike is asked for a miss too and reaches the parent's component, which receives the
  // strike's kind.
  item_system::after_strike(actions, playback, attacker.get(), sub.get(), target.get(), nullptr, "attack", {0, 0},
                            Strike::MISS);
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"hit_only.on_hit@Parent", "hit_only.after_strike@Parent Strike.MISS"}));
}

TEST_F(StrikeHooksTest, BeforeCritAsksEverySkillActiveOrNot) {
  // Gate stands beside Focus in this skill and not in the next one, so the two skills differ in
  // nothing but the gate.
  attacker->add_skill(skill("Shut", {make_component<Gate>(), make_component<Focus>()}));
  attacker->add_skill(skill("Open", {make_component<Focus>()}));
  ActionList actions;
  PlaybackList playback;
  skill_system::before_crit(actions, playback, *attacker, nullptr, target.get(), nullptr, "defense", {1, 0});
  // Two equal lines mean that both skills answered; a skipped one would leave a single line.
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"focus Attacker on Target defense", "focus Attacker on Target defense"}));
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_EQ(Gate::asked, 0) << "no activity test";
}

TEST_F(StrikeHooksTest, ProjectedHpCountsOnlyTheTargetsChanges) {
  // 10 - 4 - 4 = 2. Adding the attacker's 10 would give 12, so changes to another unit are left
  // out, and several changes to the same unit add up.
  EXPECT_EQ(item_system::find_hp({change(attacker, 10), change(target, -4), change(target, -4)}, *target), 2);
  // Without pending changes the projection is the current HP.
  EXPECT_EQ(item_system::find_hp({}, *target), 10);
}

}  // namespace
}  // namespace qv::test
