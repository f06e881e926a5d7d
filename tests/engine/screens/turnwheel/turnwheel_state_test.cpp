// The turnwheel over a one-turn log: opening, stepping with the extra step
// on a change of direction, confirming, backing out, forced screens, the
// mouse at the screen edges, the veil, the flower burst and the flash.

#include "engine/screens/turnwheel/turnwheel_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "data/resources/resources.h"
#include "engine/actions/death_manager.h"
#include "engine/combat/battle_animation.h"
#include "engine/combat/battle_animation_stub.h"
#include "engine/rules/phase_controller.h"
#include "engine/screens/turnwheel/turnwheel_fixture.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;
using Names = std::vector<std::string>;

// Drives the turnwheel screen over a recorded action log and checks what each press does to the
// log position, the board, the variables and the sounds. Tests write the log, open the screen
// above the free and option menu states, then run frames with or without a button, so frame counts
// are exact. take_sounds also empties the list, which is why it is called just before a step whose
// sounds matter. This fixture writes the one-turn log during set-up; tests that need something
// done before the log, or a log of their own, start from a plainer fixture.
class OneTurnWheelTest : public TurnwheelTest {
 protected:
  void SetUp() override {
    TurnwheelTest::SetUp();
    write_one_turn();
  }
  // Every game and level variable, to compare before and after.
  std::pair<PrimitiveCounter, PrimitiveCounter> variables() const { return {g.game_vars, g.level_vars}; }
};

TEST_F(OneTurnWheelTest, OpeningSetsUpAndEndingPutsBack) {
  g.turncount = 3;
  // A leftover value shows that opening empties the set instead of only creating it when missing.
  g.level_vars.set("_resurrect", Value::set({Value("Old")}));
  g.memory().set_item(Value("force_turnwheel"), Value(true));
  open();
  EXPECT_EQ(g.level_vars.get("_resurrect"), Value::set());
  EXPECT_EQ(g.game_vars.get("turnwheel_starting_turn"), Value(3));
  EXPECT_TRUE(wheel().force);
  EXPECT_TRUE(wheel().activated_by_player);
  // Opening uses up the request: the flag moves into the wheel's force member and is reset in
  // memory, so a later opening does not inherit it.
  EXPECT_EQ(g.memory().get("force_turnwheel"), Value(false));
  EXPECT_EQ(g.memory().get("event_turnwheel"), Value(false));
  EXPECT_EQ(take_sounds(), Names{"TurnwheelIn2"});
  EXPECT_DOUBLE_EQ(get_sound_thread().get_music_volume(), 0.5);
  EXPECT_FALSE(log().is_recording());
  EXPECT_EQ(lines(), Lines{"U attacked V"});
  EXPECT_EQ(wheel().display->turn, 3);

  // A screen above it and gone again: only recording, volume and repeater.
  g.state().change("alert");
  frame();
  EXPECT_TRUE(log().is_recording());
  EXPECT_DOUBLE_EQ(get_sound_thread().get_music_volume(), 1.0);
  EXPECT_EQ(boundary->resets, 1);
  // Changed while the wheel is covered. A second full set-up would empty the set again, so finding
  // "Kept" afterwards shows that coming back skips it.
  g.level_vars.set("_resurrect", Value::set({Value("Kept")}));
  frame("BACK");  // the placeholder leaves
  frame();
  EXPECT_FALSE(log().is_recording());
  EXPECT_DOUBLE_EQ(get_sound_thread().get_music_volume(), 0.5);
  EXPECT_EQ(g.level_vars.get("_resurrect"), Value::set({Value("Kept")}));
  EXPECT_EQ(take_sounds(), Names{}) << "no second opening sound";
  EXPECT_EQ(lines(), Lines{"U attacked V"});
}

TEST_F(OneTurnWheelTest, StepsByTurnsAndPhasesWithTheTurningStep) {
  open();
  take_sounds();
  // One press undoes the whole group and the SetVar behind it: the unit goes from (3, 1) back to
  // (1, 1), and x is removed, not set to some default.
  frame("UP");
  EXPECT_EQ(take_sounds(), Names{"Select 2"});
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(unit->position, (Point{1, 1}));
  EXPECT_FALSE(test_vars().contains("x"));

  frame("UP");
  EXPECT_EQ(lines(), Lines{"Start of Player phase"});
  // Nothing further back: no change, but the sound.
  frame("LEFT");
  EXPECT_EQ(take_sounds(), (Names{"Select 2", "Select 2"}));
  EXPECT_EQ(lines(), Lines{"Start of Player phase"});
  // Index 0 is the MarkPhase entry, the earliest stop. The press before this was refused there,
  // yet still played its sound.
  EXPECT_EQ(log().action_index, 0);

  // Going forward passes the same middle stop, with empty text and the unit still at its start,
  // before the next press replays the turn. Backward steps play "Select 2", forward ones "Select
  // 1".
  frame("DOWN");
  EXPECT_EQ(take_sounds(), Names{"Select 1"});
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(unit->position, (Point{1, 1}));
  frame("RIGHT");
  EXPECT_EQ(lines(), Lines{"U attacked V"});
  EXPECT_EQ(unit->position, (Point{3, 1}));
  EXPECT_EQ(test_vars().get("x"), Value(1));
}

TEST_F(TurnwheelTest, ConfirmingKeepsTheRewindSpendsAUseAndFiresTheTrigger) {
  g.game_vars.set("_max_turnwheel_uses", Value(2));
  // Fills the current uses from the limit. The assertion after it pins the count at 2, so the
  // later drop to 1 can only come from confirming.
  g.clean_up(false);
  ASSERT_EQ(g.game_vars.get("_current_turnwheel_uses"), Value(2));
  write_one_turn();
  open();
  EXPECT_EQ(wheel().display->desc, Lines{"U attacked V"});
  EXPECT_EQ(wheel().display->uses_text(), "2 Left");
  frame("UP");
  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"TurnwheelOut"});
  // Confirming cuts the undone entries off the log: of six actions only the phase mark before the
  // turn is left, so the rewind can no longer be replayed.
  EXPECT_EQ(logged(), Names{"MarkPhase"});
  EXPECT_EQ(g.game_vars.get("_current_turnwheel_uses"), Value(1));
  EXPECT_EQ(wheel().display->state, TurnwheelDisplay::State::out);
  ASSERT_NE(wheel().warp_particles, nullptr);

  // After the confirming frame the wheel stays up for 58 more frames. The next one drops it
  // together with the option menu, and only then does the trigger fire, so its handlers see the
  // free state on top.
  frames(58);
  EXPECT_EQ(g.state().state_names(), (Names{"free", "option_menu", "turnwheel"}));
  EXPECT_EQ(recorded->fired, Names{});
  frame();
  EXPECT_EQ(g.state().state_names(), Names{"free"});
  EXPECT_EQ(recorded->clears, 1);
  EXPECT_EQ(recorded->fired, Names{"on_turnwheel"});
  EXPECT_TRUE(log().is_recording());

  // Reopened, the uses box counts what is left.
  g.load_states({"option_menu", "turnwheel"});
  frame();
  EXPECT_EQ(wheel().display->desc, Lines{"Start of Player phase"});
  EXPECT_EQ(wheel().display->uses_text(), "1 Left");
  // Without a positive limit there is no uses box.
  for (const Value& limit : {Value(0), Value()}) {
    if (limit.is_none()) g.game_vars.pop("_max_turnwheel_uses", Value());
    else g.game_vars.set("_max_turnwheel_uses", limit);
    // The text is worked out from the variable at each call, so the change shows without reopening
    // the wheel.
    EXPECT_EQ(wheel().display->uses_text(), std::nullopt);
  }
}

TEST_F(OneTurnWheelTest, UnlimitedUsesStayUnlimited) {
  // A negative count means no limit, so confirming must leave it alone; counting down would turn
  // it into -2.
  g.game_vars.set("_current_turnwheel_uses", Value(-1));
  open();
  frame("UP");
  frame("SELECT");
  EXPECT_EQ(g.game_vars.get("_current_turnwheel_uses"), Value(-1));
  EXPECT_TRUE(wheel().turnwheel_activated);
}

TEST_F(OneTurnWheelTest, BackingOutReplaysEverythingAndClosesIn24Frames) {
  // SELECT without a step, BACK after three steps back.
  struct Case {
    int steps_back;
    std::string button;
  };
  for (const Case& c : {Case{0, "SELECT"}, Case{3, "BACK"}}) {
    SCOPED_TRACE(c.button);
    const auto before = variables();
    open();
    // A second snapshot, taken once the wheel is open, supplies the starting turn that the opening
    // wrote, so the comparison at the end needs no fixed number.
    const auto opened = variables();
    for (int i = 0; i < c.steps_back; ++i) frame("UP");
    frame(c.button);
    // The frame that handles the button already counts as one of the 24, hence 23. After 22 more
    // the wheel is still there, and the next closes it: 1 + 22 + 1 = 24.
    EXPECT_EQ(wheel().transition_out, 23);
    frames(22);
    EXPECT_EQ(g.state().current(), "turnwheel");
    frame();
    EXPECT_EQ(g.state().state_names(), Names{"free"});
    EXPECT_EQ(logged(), (Names{"MarkPhase", "MarkActionGroupStart", "Move", "Message", "MarkActionGroupEnd", "SetVar"}));
    // Index 5 is the last of the six entries. However far the player had stepped back, all of it
    // is replayed and nothing is cut from the log.
    EXPECT_EQ(log().action_index, 5);
    EXPECT_EQ(unit->position, (Point{3, 1}));
    EXPECT_EQ(test_vars().get("x"), Value(1));
    EXPECT_EQ(recorded->fired, Names{});
    // Only the two variables the opening sets changed.
    auto [game_before, level_before] = before;
    game_before.set("turnwheel_starting_turn", opened.first.get("turnwheel_starting_turn"));
    level_before.set("_resurrect", Value::set());
    EXPECT_TRUE(g.game_vars == game_before);
    EXPECT_TRUE(g.level_vars == level_before);
    // The next case opens the wheel on the same log without writing it again, so it relies on this
    // one having put everything back.
    g.state().clear();
    frame();
  }
}

TEST_F(OneTurnWheelTest, TheMouseAtAScreenEdgeStepsInsteadOfConfirming) {
  open();
  events_source->set_mouse_focus(true);
  events_source->set_mouse_position({20, 160});  // logical (10, 80)
  // At the left edge the click becomes a step back. Neither a confirmation nor a back-out may
  // start, although SELECT would otherwise cause one of them.
  frame("SELECT");
  EXPECT_EQ(lines(), Lines{});
  EXPECT_FALSE(wheel().turnwheel_activated);
  EXPECT_EQ(wheel().transition_out, 0);
  EXPECT_EQ(unit->position, (Point{1, 1}));

  events_source->set_mouse_position({460, 160});  // logical (230, 80)
  frame("SELECT");
  frame("SELECT");
  EXPECT_EQ(lines(), Lines{"U attacked V"});
  // The log is at its end again, where SELECT without a step back would normally close the wheel.
  // At the right edge it must not, so no transition is running.
  EXPECT_EQ(log().action_index, 5);
  EXPECT_EQ(wheel().transition_out, 0);
}

// Kept apart from the one-turn fixture because these tests write their own logs, with locked
// stretches or with no group at all.
class ForcedWheelTest : public TurnwheelTest {};

TEST_F(ForcedWheelTest, OnlyAConfirmationAtAnUnlockedPositionLeaves) {
  // U's turn ends locked; W's turn follows it.
  unit = add_unit("U", "player", Point{1, 1});
  auto other = add_unit("W", "player", Point{2, 2});
  apply<MarkPhase>("player");
  apply<LockTurnwheel>(false);
  apply<MarkActionGroupStart>(unit, "free");
  apply<TestMove>(unit, Point{3, 1});
  // Set before U's group ends, so the position after U's turn is locked while the one before it is
  // not. No later entry unlocks, so W's turn is recorded under the lock as well.
  apply<LockTurnwheel>(true);
  apply<MarkActionGroupEnd>("free");
  apply<MarkActionGroupStart>(other, "free");
  apply<TestMove>(other, Point{2, 3});
  apply<MarkActionGroupEnd>("free");
  // Changes the phase without logging it. The log only knows the player phase, so finding that
  // phase at the end shows that confirming also puts the phase back.
  g.phase->current = 1;
  ASSERT_NE(g.phase->get_current(), "player");
  open(true, true);
  EXPECT_TRUE(wheel().force);
  EXPECT_FALSE(wheel().activated_by_player);
  take_sounds();

  // At the latest position a forced wheel refuses both buttons: each plays "Error" and the screen
  // stays open.
  frame("BACK");
  frame("SELECT");
  EXPECT_EQ(take_sounds(), (Names{"Error", "Error"}));
  frame("UP");  // before W's turn: U's turn ended locked
  EXPECT_TRUE(log().locked);
  // The wheel really is turned back here, so the refusal that follows can only come from the lock.
  EXPECT_TRUE(log().is_turned_back());
  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Error"});
  frame("UP");
  frame("UP");  // before U's turn
  EXPECT_FALSE(log().locked);
  frame("SELECT");
  EXPECT_TRUE(wheel().turnwheel_activated);
  frames(59);
  EXPECT_EQ(g.state().state_names(), Names{"free"});
  EXPECT_EQ(g.phase->get_current(), "player");
  EXPECT_EQ(recorded->fired, Names{"on_turnwheel"});
}

TEST_F(ForcedWheelTest, ALogWithNothingToConfirmLetsThePlayerOut) {
  // No group at all; then groups whose every stop is locked.
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"no group", [] { apply<SetVar>("x", Value(1)); }},
      {"all locked",
       [this] {
         auto u = add_unit("W", "player", Point{2, 2});
         apply<LockTurnwheel>(true);
         apply<MarkPhase>("player");
         apply<MarkActionGroupStart>(u, "free");
         apply<TestMove>(u, Point{3, 2});
         apply<MarkActionGroupEnd>("free");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the log of the previous case, so each one holds only what its own write adds.
    g.set_action_log(nullptr);
    c.write();
    // Has to exist before the wheel opens, or a message logged during opening would be missed.
    LogCapture capture;
    open(true, true);
    frame("BACK");
    // A forced wheel normally refuses BACK, but with no stop to confirm the player would be stuck.
    // It therefore leaves by the ordinary 24-frame back-out and logs why.
    EXPECT_EQ(wheel().transition_out, 23);
    EXPECT_TRUE(capture.contains("no position that can be confirmed"));
    frames(23);
    EXPECT_EQ(g.state().state_names(), Names{"free"});
    // Nothing was confirmed, so the trigger stays silent even though the wheel was forced.
    EXPECT_EQ(recorded->fired, Names{});
    g.state().clear();
    frame();
  }
}

TEST_F(TurnwheelTest, AUnitStillDyingDiesAtOpeningAndTheFirstStepUndoesIt) {
  write_one_turn();
  auto victim = add_unit("V", "enemy", Point{4, 4});
  // Marks the unit as dying while the log holds no Die action yet.
  g.death->should_die(*victim);
  open();
  // Opening finishes the pending death as a logged action. Without that entry, stepping back would
  // have nothing to undo and the unit could not return.
  EXPECT_EQ(logged().back(), "Die");
  EXPECT_TRUE(victim->dead);
  // A single step undoes the death together with U's turn, since the Die entry lies behind that
  // group. The revived unit's nid is noted in _resurrect.
  frame("UP");
  EXPECT_FALSE(victim->dead);
  EXPECT_EQ(victim->position, (Point{4, 4}));
  EXPECT_EQ(unit->position, (Point{1, 1}));
  EXPECT_EQ(g.level_vars.get("_resurrect"), Value::set({Value("V")}));
}

TEST_F(TurnwheelTest, TheVeilDarkensOneStepAFrameUpToFullBlack) {
  open();
  wheel().darken();
  wheel().darken();
  // The veil moves one level a frame towards its target, so after 7 frames it is at 7 and the
  // eighth reaches 8, which paints opaque black.
  frames(7);
  EXPECT_EQ(wheel().darken_background, 7);
  frame();
  EXPECT_EQ(wheel().darken_background, 8);
  EXPECT_EQ(surface.get_at(120, 80), (engine::Color{0, 0, 0, 255}));
  // The target is already at its ceiling of 8, so a third call changes neither the target nor the
  // veil.
  wheel().darken();
  frames(3);
  EXPECT_EQ(wheel().target_dark, 8);
  EXPECT_EQ(wheel().darken_background, 8);
  // Three calls end at exactly 0 and do not go below it. The veil then needs eight frames to
  // follow from 8.
  for (int i = 0; i < 3; ++i) wheel().lighten();
  EXPECT_EQ(wheel().target_dark, 0);
  frames(8);
  EXPECT_EQ(wheel().darken_background, 0);
}

TEST(WarpFlowers, SixRingsOfSixteen) {
  std::map<double, std::vector<double>> rings;
  // Groups the launches by exact speed, keeping launch order within a ring, because the angles are
  // compared by position below.
  for (const FlowerLaunch& launch : warp_flower_launches()) rings[launch.speed].push_back(launch.angle);
  ASSERT_EQ(rings.size(), 6u);
  for (const auto& [speed, angles] : rings) {
    SCOPED_TRACE(speed);
    ASSERT_EQ(angles.size(), 16u);
    // Sixteen flowers stand pi/8 apart. The slowest ring is turned by half that gap, pi/16, so its
    // flowers fly between those of the other rings.
    const double turn = speed == 0.5 ? std::numbers::pi / 16 : 0.0;
    for (int n = 0; n < 16; ++n) EXPECT_DOUBLE_EQ(angles[n], n * std::numbers::pi / 8 + turn);
  }
  // The map is sorted by speed, so its first and last keys are the slowest and the fastest ring.
  EXPECT_EQ((std::vector<double>{rings.begin()->first, rings.rbegin()->first}), (std::vector<double>{0.5, 4.0}));
}

// An effect animation that darkens its owner twice when started.
class FlashingAnimation final : public BattleAnimationStub {
 public:
  explicit FlashingAnimation(std::vector<std::string>& calls) : calls_(calls) {}
  // Keeps the owner for start_anim and logs only whether there is a partner and whether the range
  // is nonzero.
  void pair(AnimationOwner& owner, BattleAnimation* partner, bool right, int at_range, int, std::optional<Point>,
            BattleAnimation*) override {
    owner_ = &owner;
    calls_.push_back(fmt::format("pair {} {} {}", partner != nullptr, right, at_range != 0));
  }
  void start_anim(std::string_view pose) override {
    calls_.push_back("start " + std::string(pose));
    owner_->darken();
    owner_->darken();
  }
  void update() override { calls_.push_back("update"); }

 private:
  std::vector<std::string>& calls_;
  // Set by pair, which has to run before start_anim, because that uses it without a check.
  AnimationOwner* owner_ = nullptr;
};

// Logs each request and hands out animations that write to the same list, so the order of making,
// pairing and starting can be read from one place. The caller owns the list.
class FlashMaker final : public BattleAnimationMaker {
 public:
  explicit FlashMaker(std::vector<std::string>& calls) : calls_(calls) {}
  std::unique_ptr<BattleAnimation> get_effect_anim(const EffectAnimation& effect, const std::string& palette_name,
                                                   const Palette& palette, UnitObject* unit, ItemObject* item) override {
    // The last field tells whether a unit or an item was passed. The flash belongs to neither, so
    // false is expected.
    calls_.push_back(fmt::format("make {} {} {} {}", effect.nid, palette_name, palette.nid, unit || item));
    return std::make_unique<FlashingAnimation>(calls_);
  }
  std::shared_ptr<BattleAnimation> get_battle_anim(UnitObject&, ItemObject*, int, const Klass*, bool, bool,
                                                   bool) override {
    return nullptr;
  }
  void set_battle_anim_speed(double) override {}

 private:
  std::vector<std::string>& calls_;
};

TEST_F(OneTurnWheelTest, TheFlashNeedsTheProjectsEffectAndItsPalette) {
  std::vector<std::string> calls;
  install_battle_animation_maker(std::make_unique<FlashMaker>(calls));
  open();
  auto effect = std::make_shared<EffectAnimation>();
  effect->nid = "TurnwheelFlash";
  // No effect; an effect without palettes; a palette the project lacks.
  const std::function<void()> steps[] = {
      [] {},
      [&] { resources().combat_effects.append(effect); },
      [&] { effect->palettes = {{"Light", "Glow"}}; },
  };
  // The steps add up: the effect stays registered, and the third step gives palettes to that same
  // shared object, leaving only the palette itself missing.
  for (const auto& step : steps) {
    step();
    wheel().turnwheel_effect();
    EXPECT_EQ(wheel().end_effect, nullptr);
    ASSERT_NE(wheel().warp_particles, nullptr);
    // The flowers burst even without a flash. The count is 6 rings of 16 on each call, so a
    // repeated call replaces the old burst and does not add to it.
    EXPECT_EQ(wheel().warp_particles->particles().size(), 96u);
  }
  // With any piece missing the maker is not even asked.
  EXPECT_EQ(calls, Names{});

  auto palette = std::make_shared<Palette>();
  palette->nid = "Glow";
  resources().combat_palettes.append(palette);
  wheel().turnwheel_effect();
  ASSERT_NE(wheel().end_effect, nullptr);
  frame();
  EXPECT_EQ(calls, (Names{"make TurnwheelFlash Light Glow false", "pair false true false", "start Attack", "update"}));
  // The animation's two darken calls reach the wheel, which was passed to it as owner, and two are
  // enough for the full target of 8.
  EXPECT_EQ(wheel().target_dark, 8);
}

}  // namespace
}  // namespace qv::test
