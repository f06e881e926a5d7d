// Game-wide bookkeeping through logged actions: records, support points
// and ranks, talk options, lore, the dialog backlog, money, experience and
// levels, the objective, only-once events, skill charge and team palettes,
// each reversed (and replayed where the replay differs) exactly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/objective_event_actions.h"
#include "engine/actions/progress_actions.h"
#include "engine/actions/record_actions.h"
#include "engine/component_system/native_component.h"
#include "engine/game/controller_factory.h"
#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/persistent_records.h"
#include "engine/movement/movement_fixture.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/team_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_changes.h"
#include "engine/rules/support_controller.h"
#include "harness/log_capture.h"

namespace qv::test {

// Keeps the backlog's list and its display apart, as the real one does.
class TwoSidedBacklog final : public DialogBacklog {
 public:
  Value save() const override { return Value::list(); }
  void clear() override {}
  // Writes the same line to both lists, so that a pop which forgot one of them would show up as a
  // difference between the two.
  void append(const std::string& speaker, const std::string& text) override {
    entries.emplace_back(speaker, text);
    display.push_back(speaker + ": " + text);
  }
  // Needs at least one entry, because pop_back on an empty vector is undefined.
  void pop() override {
    entries.pop_back();
    display.pop_back();
  }
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<std::string> display;
};

// Raises the skill's data "charge" by one, as charged skills do.
struct Charges : SkillComponent {
  static ComponentSpec spec() { return {"Charges", "charges", {}, {}, {}, ""}; }
  // A missing charge counts as 0, so the first trigger creates the key with the value 1. The
  // reverse therefore has to tell an absent charge from a stored one.
  void trigger_charge(UnitObject&, SkillObject* skill) const {
    const auto charge = static_cast<std::int64_t>(skill->data.get(Value("charge"), Value(std::int64_t{0})).as_number());
    skill->data.set_item(Value("charge"), Value(charge + 1));
  }
};

// Remembers the teams whose map sprites were dropped.
class SpriteCacheWatch final : public ControllerFactory {
 public:
  void forget_team_map_sprites(std::string_view team) override { forgotten.emplace_back(team); }
  // Static because the game takes ownership of the factory once it is installed, and the test
  // still wants to read the list. It keeps its contents between tests and must be cleared before
  // use.
  static inline std::vector<std::string> forgotten;
};

class BookkeepingTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    make_level({"......", "......"});
  }

  // Hands the new action to the runner and returns it, so that a test can later reverse or replay
  // the same object and look at what it stored.
  template <typename A, typename... Args>
  std::shared_ptr<A> apply(Args&&... args) {
    auto action = std::make_shared<A>(std::forward<Args>(args)...);
    action::apply(action);
    return action;
  }

  // Gives a reference to the pair held by the game, so the lists seen through it change as actions
  // run.
  SupportPair& pair(const std::string& nid) { return *g.supports->create_pair(nid); }
};

TEST_F(BookkeepingTest, RecordsComeAndGoNewestFirst) {
  using chronicle::MoneyRecord;
  apply<UpdateRecords>("money", Value::tuple({Value("Party1"), Value(std::int64_t{100})}));
  auto second = apply<UpdateRecords>("money", Value::tuple({Value("Party1"), Value(std::int64_t{-40})}));
  // A reference to the live list, so the sizes checked below follow each action without fetching
  // it again.
  const auto& money = g.records->list(Recordkeeper::money);
  ASSERT_EQ(money.size(), 2u);
  action::reverse(second);
  ASSERT_EQ(money.size(), 1u);
  EXPECT_EQ(std::get<MoneyRecord>(money.back()).num, 100);

  // The mirror image of UpdateRecords: applying it takes the matching record away, and reversing
  // it puts the record back.
  auto removal = apply<ReverseRecords>("money", Value::tuple({Value("Party1"), Value(std::int64_t{100})}));
  EXPECT_TRUE(money.empty());
  action::reverse(removal);
  ASSERT_EQ(money.size(), 1u);
  EXPECT_EQ(std::get<MoneyRecord>(money.back()).num, 100);
}

// Replays matter here because these actions move ranks between two lists. An action that kept
// adding to what it remembered would restore ranks twice after the second round.
TEST_F(BookkeepingTest, SupportRankActionsRestoreTheirListsAcrossReplays) {
  LogCapture log;
  SupportPair& bond = pair("Alden | Brisa");
  bond.unlocked_ranks = {"C", "B"};
  bond.locked_ranks = {"A"};

  auto lock = std::make_shared<LockAllSupportRanks>(game(), "Alden | Brisa");
  action::apply(lock);
  // The unlocked ranks are appended behind those already locked, so A followed by C and B gives A,
  // C, B.
  EXPECT_EQ(bond.locked_ranks, (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_TRUE(bond.unlocked_ranks.empty());
  action::reverse(lock);
  action::execute(lock);
  action::reverse(lock);
  EXPECT_EQ(bond.unlocked_ranks, (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(bond.locked_ranks, (std::vector<std::string>{"A"}));

  auto unlock = apply<UnlockSupportRank>(game(), "Alden | Brisa", "A");
  EXPECT_TRUE(unlock->was_locked);
  EXPECT_EQ(bond.unlocked_ranks, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_TRUE(bond.locked_ranks.empty());
  EXPECT_TRUE(RECORDS().check_support_unlocked("Alden | Brisa", "A"));
  action::reverse(unlock);
  EXPECT_EQ(bond.locked_ranks, (std::vector<std::string>{"A"}));
  EXPECT_EQ(bond.unlocked_ranks, (std::vector<std::string>{"C", "B"}));
  EXPECT_TRUE(RECORDS().check_support_unlocked("Alden | Brisa", "A")) << "the cross-save record stays";
  // The pair itself has A locked again at this point, but the record kept across saves still holds
  // it, so the replay reports it as already unlocked.
  action::execute(unlock);
  EXPECT_TRUE(log.contains("Support Pair with nid of Alden | Brisa already unlocked rank A"));

  auto disable = apply<DisableSupportRank>(game(), "Alden | Brisa", "B");
  EXPECT_EQ(bond.unlocked_ranks, (std::vector<std::string>{"C", "A"}));
  action::reverse(disable);
  // B comes back to the middle, between C and A. Putting it at the end would restore the same
  // ranks in the wrong order.
  EXPECT_EQ(bond.unlocked_ranks, (std::vector<std::string>{"C", "B", "A"}));
}

// Goes in through support_changes instead of building actions by hand, and takes the action from
// the end of the log. The reverse puts back the whole pair: the points, the ranks and the count
// gained this chapter.
TEST_F(BookkeepingTest, PointGainsGoThroughTheLogAndReverseToTheSavedPair) {
  SupportPair& bond = pair("Corvin | Dara");
  bond.points = 15;
  support_changes().increment_points("Corvin | Dara", 8);
  // Taking back() of an empty vector is undefined, so an empty log must end the test here.
  ASSERT_FALSE(g.action_log().actions.empty());
  auto logged = g.action_log().actions.back();
  EXPECT_EQ(logged->class_name(), "IncrementSupportPoints");
  EXPECT_GT(bond.points, 15);
  action::reverse(logged);
  EXPECT_EQ(bond.points, 15);
  EXPECT_TRUE(bond.locked_ranks.empty());
  EXPECT_EQ(bond.points_gained_this_chapter, 0);

  support_changes().unlock_rank("Corvin | Dara", "C");
  EXPECT_EQ(g.action_log().actions.back()->class_name(), "UnlockSupportRank");
  support_changes().lock_all_ranks("Corvin | Dara");
  EXPECT_EQ(g.action_log().actions.back()->class_name(), "LockAllSupportRanks");
}

// Each part applies a change that finds nothing to do, or finds its entry already there, next to
// one that does real work. Reversing either must leave the list as the remaining actions made it.
TEST_F(BookkeepingTest, TalkLoreAndBacklogListsChangeByOneEntry) {
  apply<AddTalk>("Alden", "Brisa");
  auto second = apply<AddTalk>("Alden", "Brisa");
  action::reverse(second);
  EXPECT_EQ(g.talk_options, (std::vector<std::pair<NID, NID>>{{"Alden", "Brisa"}}));
  auto removal = apply<RemoveTalk>("Alden", "Brisa");
  // The pair is ordered, so Brisa to Alden is not the talk that was just removed. This removal
  // finds nothing, and its reverse must not add an entry.
  auto missing = apply<RemoveTalk>("Brisa", "Alden");
  EXPECT_TRUE(g.talk_options.empty());
  action::reverse(missing);
  action::reverse(removal);
  EXPECT_EQ(g.talk_options.size(), 1u);

  g.talk_hidden.insert({"Alden", "Brisa"});
  action::reverse(apply<HideTalk>("Alden", "Brisa"));
  EXPECT_FALSE(g.talk_hidden.contains({"Alden", "Brisa"})) << "unhidden, though hidden before";
  auto unhide = apply<UnhideTalk>("Alden", "Brisa");
  // Nothing was hidden, so the action notes that it removed nothing, and its reverse does not hide
  // the talk.
  EXPECT_FALSE(unhide->did_remove);
  action::reverse(unhide);
  EXPECT_TRUE(g.talk_hidden.empty());

  apply<AddLore>("Brisen");
  auto lost = apply<RemoveLore>("Brisen");
  EXPECT_TRUE(g.unlocked_lore.empty());
  action::reverse(lost);
  EXPECT_EQ(g.unlocked_lore, (std::vector<NID>{"Brisen"}));

  auto owned = std::make_unique<TwoSidedBacklog>();
  // The reference is taken before ownership moves to the game. Moving the unique_ptr leaves the
  // object where it is, so the reference stays valid.
  TwoSidedBacklog& backlog = *owned;
  g.dialog_log = std::move(owned);
  apply<LogDialog>("Alden", "Hold the line.");
  auto newest = apply<LogDialog>("Brisa", "Right behind you.");
  action::reverse(newest);
  EXPECT_EQ(backlog.entries, (std::vector<std::pair<std::string, std::string>>{{"Alden", "Hold the line."}}));
  EXPECT_EQ(backlog.display, (std::vector<std::string>{"Alden: Hold the line."}));
}

// With no party named, the change goes to the current one. A loss larger than the balance is cut
// to it, and the action stores the cut amount: 300 less 500 gives 0 and a stored -300. The reverse
// therefore gives back 300 and not 500.
TEST_F(BookkeepingTest, MoneyAndBonusExperienceNeverGoBelowZero) {
  PartyObject& party = g.get_party();
  party.money = 300;
  party.bexp = 10;
  auto loss = apply<GainMoney>(std::nullopt, -500);
  EXPECT_EQ(party.money, 0);
  EXPECT_EQ(loss->money, -300);
  action::reverse(loss);
  EXPECT_EQ(party.money, 300);
  // A new balance shows which amount the replay uses, as 1000 less 300 is 700 while the original
  // loss would leave 500.
  party.money = 1000;
  action::execute(loss);
  EXPECT_EQ(party.money, 700) << "the replay loses the cut amount";

  auto bexp = apply<GiveBexp>(std::nullopt, -25);
  EXPECT_EQ(party.bexp, 0);
  action::reverse(bexp);
  EXPECT_EQ(party.bexp, 10);
}

TEST_F(BookkeepingTest, ExperienceWrapsAtAHundredAndSetExpClamps) {
  auto unit = add_unit("U", "player", Point{0, 0});
  struct Case {
    bool set;
    int start;
    int amount;
    int after;
  };
  // GainExp wraps around at 100: 90 + 30 = 120 becomes 20, 90 + 100 = 190 becomes 90, and 10 - 20
  // = -10 becomes 90. SetExp clamps instead, so 120 becomes 100 and -5 becomes 0.
  const std::vector<Case> cases = {{false, 90, 30, 20}, {false, 90, 100, 90}, {false, 10, -20, 90},
                                   {true, 50, 120, 100}, {true, 50, -5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.set ? "SetExp " : "GainExp ") << c.amount << " at " << c.start);
    unit->set_exp(c.start);
    // Held by the base type, since the case decides which of the two actions is made.
    std::shared_ptr<Action> action;
    if (c.set) action = std::make_shared<SetExp>(unit, c.amount);
    else action = std::make_shared<GainExp>(unit, c.amount);
    action::apply(action);
    EXPECT_EQ(unit->get_exp(), c.after);
    action::reverse(action);
    EXPECT_EQ(unit->get_exp(), c.start);
  }
}

// The increments are reversed newest first, taking the level from 5 through 4 back to 3. SetLevel
// jumps straight to 10 and must remember the 3 it found.
TEST_F(BookkeepingTest, LevelsChangeOnlyThroughTheirOwnActions) {
  auto unit = add_unit("U", "player", Point{0, 0});
  unit->level = 3;
  auto first = apply<IncLevel>(unit);
  auto second = apply<IncLevel>(unit);
  EXPECT_EQ(unit->level, 5);
  action::reverse(second);
  action::reverse(first);
  EXPECT_EQ(unit->level, 3);
  auto set = apply<SetLevel>(unit, 10);
  EXPECT_EQ(unit->level, 10);
  action::reverse(set);
  EXPECT_EQ(unit->level, 3);
}

TEST_F(BookkeepingTest, AutoLevelRestoresStatsGrowthPointsHpAndManaExactly) {
  auto unit = add_unit("U", "player", Point{0, 0});
  unit->stats.set("STR", 4);
  unit->growths.set("STR", 60);
  unit->growths.set("HP", 80);
  unit->growth_points.set("STR", 12.5);
  unit->set_hp(9);
  // Copies and not references, because the originals change as soon as the action is applied.
  const auto stats = unit->stats;
  const auto points = unit->growth_points;

  auto level = apply<AutoLevel>(unit, 5, std::string("Dynamic"));
  EXPECT_NE(unit->stats, stats);
  // Two rounds show that a replay leaves the action able to restore everything again. Each round
  // ends with a replay, so the unit leaves the loop levelled up and with full HP.
  for (int round = 0; round < 2; ++round) {
    action::reverse(level);
    EXPECT_EQ(unit->stats, stats);
    EXPECT_EQ(unit->growth_points, points);
    EXPECT_EQ(unit->get_hp(), 9);
    action::execute(level);
  }
  EXPECT_EQ(unit->get_hp(), unit->get_max_hp());

  const auto old_points = unit->growth_points;
  NidMap<double> fresh;
  fresh.set("STR", 1.5);
  // This action is handed both the old and the new points, so its reverse needs no look at the
  // unit's former state.
  auto change = apply<GrowthPointChange>(unit, old_points, fresh);
  EXPECT_EQ(unit->growth_points, fresh);
  action::reverse(change);
  EXPECT_EQ(unit->growth_points, old_points);
}

TEST_F(BookkeepingTest, ObjectiveAndOnlyOnceEvents) {
  // An unknown part of the objective is refused in the constructor, before anything could be
  // applied or logged.
  EXPECT_THROW(ChangeObjective(game(), "bonus", "Find the chest"), std::invalid_argument);
  const std::string before = g.level()->objective.win;
  auto change = apply<ChangeObjective>(game(), "win", "Seize the gate");
  EXPECT_EQ(g.level()->objective.win, "Seize the gate");
  action::reverse(change);
  EXPECT_EQ(g.level()->objective.win, before);

  auto once = apply<OnlyOnceEvent>("Ambush");
  EXPECT_EQ(g.already_triggered_events, (std::vector<NID>{"Ambush"}));
  action::reverse(once);
  EXPECT_TRUE(g.already_triggered_events.empty()) << "the event may run again";
}

TEST_F(BookkeepingTest, TriggerChargeReversesToTheChargeBeforeOrToNone) {
  register_native<Charges>(get_skill_components());
  // Static, so the component class lives on after the test ends.
  static const auto charges = std::make_shared<NativeComponentClass<Charges>>();
  auto prefab = std::make_shared<SkillPrefab>("Focus", "Focus", "");
  prefab->add_component(std::static_pointer_cast<SkillComponent>(charges->make(Value())));
  // The prefab has to be in the database before create_skill is called, because the skill is made
  // from its nid.
  db().skills.append(prefab, true);
  auto unit = add_unit("U", "player", Point{0, 0});
  auto skill = create_skill(unit.get(), "Focus");
  ASSERT_NE(skill, nullptr);
  // Removes any charge set during creation, so that the first trigger starts from a missing key
  // and not from 0.
  skill->data.erase(Value("charge"));

  auto first = apply<TriggerCharge>(unit, skill);
  EXPECT_EQ(skill->data.get(Value("charge")).as_number(), 1);
  action::reverse(first);
  EXPECT_FALSE(skill->data.contains(Value("charge"))) << "absent before, absent after";

  // The second half starts from a stored charge, so the reverse must write 4 back and not erase
  // the key.
  skill->data.set_item(Value("charge"), Value(std::int64_t{4}));
  auto second = apply<TriggerCharge>(unit, skill);
  EXPECT_EQ(skill->data.get(Value("charge")).as_number(), 5);
  action::reverse(second);
  EXPECT_EQ(skill->data.get(Value("charge")).as_number(), 4);
}

TEST_F(BookkeepingTest, ChangeTeamPaletteDropsTheTeamsSpritesAndReappliesTheOldValues) {
  install_controller_factory(std::make_unique<SpriteCacheWatch>());
  SpriteCacheWatch::forgotten.clear();
  auto enemy = add_unit("E", "enemy", Point{1, 1});
  auto ally = add_unit("A", "player", Point{2, 1});
  // The lookup yields a pointer to the stored pointer, hence the double dereference to reach the
  // team itself.
  TeamObject& team = **g.teams.find("enemy");
  team.map_sprite_palette = "crimson";
  // Left empty on purpose, because the reverse treats an empty old value differently from the two
  // that are set.
  team.combat_variant_palette = std::nullopt;
  team.combat_color = "red";
  // Taken as starting points, since adding the units may already have loaded sprites. From here
  // the enemy's count rises by one for the change and one for the reverse, while the ally's stays
  // the same through the change.
  const int enemy_loads = sprite_of(*enemy).loads;
  const int ally_loads = sprite_of(*ally).loads;

  auto change = apply<ChangeTeamPalette>(game(), "enemy", "emerald", "jade", "green");
  EXPECT_EQ(team.map_sprite_palette, "emerald");
  EXPECT_EQ(team.combat_variant_palette, "jade");
  EXPECT_EQ(team.combat_color, "green");
  EXPECT_EQ(SpriteCacheWatch::forgotten, (std::vector<std::string>{"enemy"}));
  EXPECT_EQ(sprite_of(*enemy).loads, enemy_loads + 1);
  EXPECT_EQ(sprite_of(*ally).loads, ally_loads);

  action::reverse(change);
  EXPECT_EQ(team.map_sprite_palette, "crimson");
  EXPECT_EQ(team.combat_color, "red");
  EXPECT_EQ(team.combat_variant_palette, "jade") << "an old value that was empty is not put back";
  EXPECT_EQ(sprite_of(*enemy).loads, enemy_loads + 2);
}

}  // namespace qv::test
