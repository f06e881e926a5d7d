/*
 * Steps component animations frame by frame and checks what each update does. An animation is
 * queued on a component and driven by a stage whose frames are 16 ms long. Its first update begins
 * it at time 0, later updates run its middle step, and the update on which its halt condition
 * holds runs the closing step instead. Moves, fades, toggles, scrolls, sums and keyed hybrids are
 * all checked against this order, through the component's state or through a log of the steps that
 * ran.
 */
#include "engine/graphics/ui/ui_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/graphics/ui/ui_test_support.h"
#include "harness/log_capture.h"

namespace qv::ui_framework {
namespace {

using test::sized;
using test::Stage;

// Steps that write what ran into a log.
struct Recorder {
  std::vector<std::string> events;
  // The step keeps a pointer to this recorder, so the recorder must stay in place for as long as
  // the animation can run. Entries read as name@time, with the time cut to whole milliseconds.
  AnimationStep step(const std::string& name) {
    return [this, name](UIComponent&, double time, double) {
      events.push_back(name + "@" + std::to_string(static_cast<int>(time)));
    };
  }
};

TEST(UIAnimationTest, TranslateMovesTheOffsetFrameByFrameAndHaltsAtItsDuration) {
  Stage stage;
  stage.root->queue_animation({translate_anim({0, 0}, {0, 100})});
  // The values fit a default duration of 125 ms: the second update, at 16 ms, gives 12.8, rounded
  // to 13, and the eighth, at 112 ms, gives 89.6, rounded to 90. The ninth, at 128 ms, is past the
  // end and sets exactly 100.
  const int expected_y[] = {0, 13, 26, 38, 51, 64, 77, 90, 100};
  for (int update = 1; update <= 9; ++update) {
    stage.frame();
    EXPECT_EQ(stage.root->offset(), (Point{0, expected_y[update - 1]})) << "update " << update;
    EXPECT_EQ(stage.root->is_animating(), update < 9) << "update " << update;
  }
}

TEST(UIAnimationTest, BeforeRunsOnTheFirstUpdateAndAfterOnTheHaltingOne) {
  Stage stage;
  Recorder log;
  // The halt condition holds from the start, yet the beginning update does not test it: "before"
  // runs alone, and the next update runs "after" without ever reaching "do".
  auto anim = std::make_shared<UIAnimation>([](UIComponent&, double, double) { return true; },
                                            log.step("before"), log.step("do"), log.step("after"));
  stage.root->queue_animation({anim});
  stage.frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"before@0"}));
  stage.frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"before@0", "after@16"}));
  EXPECT_FALSE(stage.root->is_animating());
  EXPECT_FALSE(anim->begun());  // reset, ready to be queued again

  // Never queued on a component, an animation never begins.
  UIAnimation loose({}, log.step("loose"));
  EXPECT_FALSE(loose.update(16));
  EXPECT_FALSE(loose.update(16));
  EXPECT_FALSE(loose.begun());
  EXPECT_EQ(log.events.size(), 2u);
}

TEST(UIAnimationTest, FadeClampsItsEndsIntoTheOpacityRange) {
  Stage stage;
  // Ends of 1.5 and -1 are taken as 1 and 0, so the fade starts fully opaque and may only fall
  // from there.
  stage.root->queue_animation({fade_anim(1.5, -1)});
  stage.frame();
  EXPECT_DOUBLE_EQ(stage.root->props().opacity, 1);
  double previous = 1;
  while (stage.root->is_animating()) {
    stage.frame();
    EXPECT_LE(stage.root->props().opacity, previous);
    previous = stage.root->props().opacity;
  }
  EXPECT_DOUBLE_EQ(stage.root->props().opacity, 0);
}

TEST(UIAnimationTest, EasedCurvesReachTheSameEnd) {
  for (const InterpolationType mode : {InterpolationType::LOGARITHMIC, InterpolationType::CUBIC}) {
    Stage stage;
    stage.root->queue_animation({translate_anim({0, 0}, {40, 0}, 64, false, mode)});
    stage.frame();
    stage.frame();
    // The second frame is 16 ms into a 64 ms move. The curves differ there, so the test asks only
    // for a place strictly between the ends; both must land on 40 exactly.
    const int early = stage.root->offset().x;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 40);
    while (stage.root->is_animating()) stage.frame();
    EXPECT_EQ(stage.root->offset(), (Point{40, 0}));
  }
}

TEST(UIAnimationTest, SumHaltsByTheFirstAndRunsBothStepLists) {
  Stage stage;
  Recorder log;
  // This one halts at 32 ms and the other never does, so the end of the sum shows that one halt is
  // enough.
  UIAnimation a([](UIComponent&, double time, double) { return time >= 32; }, log.step("a.before"), log.step("a.do"),
                log.step("a.after"), false);
  UIAnimation b([](UIComponent&, double, double) { return false; }, log.step("b.before"), log.step("b.do"),
                log.step("b.after"));
  auto sum = std::make_shared<UIAnimation>(a + b);
  // The first part is built with false and the second with the default, and the sum can still be
  // skipped. It belongs to no component until it is queued.
  EXPECT_TRUE(sum->skippable());
  EXPECT_EQ(sum->component(), nullptr);
  stage.root->queue_animation({sum});
  for (int i = 0; i < 3; ++i) stage.frame();
  // Within each update the steps run in the order of the sum, a before b. On the halting update
  // both closing steps run, including that of the part that would have gone on.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a.before@0", "b.before@0", "a.do@16", "b.do@16", "a.after@32",
                                                  "b.after@32"}));
  EXPECT_FALSE(stage.root->is_animating());
}

TEST(UIAnimationTest, DisablingToggleWaitsForTheChildrenAndEndsInTheSameUpdate) {
  Stage stage;
  auto child = sized("child", 10, 10);
  stage.root->add_child(child);
  stage.root->set_chronometer(stage.clock.chronometer());
  // The child is updated at 0, 16, 32 and 48 ms.
  child->queue_animation({translate_anim({0, 0}, {-10, 0}, 48)});  // halts on its 4th update
  stage.root->queue_animation({toggle_anim(false)});
  for (int update = 1; update <= 3; ++update) {
    stage.frame();
    EXPECT_TRUE(stage.root->enabled()) << update;
  }
  // The child ends and the waiting parent is disabled within this one update, with no idle frame
  // between them.
  stage.frame();
  EXPECT_FALSE(child->is_animating());
  EXPECT_FALSE(stage.root->enabled());
  EXPECT_FALSE(stage.root->is_animating());
}

TEST(UIAnimationTest, TogglesEnableDisableOrFlip) {
  // An empty "enabled" flips whatever state the component starts in; a value sets that state.
  struct Case {
    std::optional<bool> enabled;
    bool force;
    bool start_enabled;
    bool end_enabled;
  };
  const Case cases[] = {
      {true, false, false, true},
      {false, true, true, false},
      {std::nullopt, false, true, false},
      {std::nullopt, false, false, true},
  };
  for (const Case& k : cases) {
    Stage stage;
    // Nothing is queued on this child, so even the toggles without force have nothing to wait for.
    auto busy_child = sized("busy", 1, 1);
    stage.root->add_child(busy_child);
    if (!k.start_enabled) stage.root->disable();
    stage.root->queue_animation({toggle_anim(k.enabled, k.force)});
    // The first frame begins the toggle and the second ends it.
    stage.frame();
    stage.frame();
    EXPECT_EQ(stage.root->enabled(), k.end_enabled);
    EXPECT_FALSE(stage.root->is_animating());
  }

  // Enabling does not wait for animating children; disabling does unless forced.
  Stage stage;
  auto child = sized("child", 1, 1);
  stage.root->add_child(child);
  // This animation never halts, so the toggle without force would wait for ever.
  child->queue_animation({std::make_shared<UIAnimation>([](UIComponent&, double, double) { return false; })});
  stage.root->queue_animation({toggle_anim(false)});
  for (int i = 0; i < 5; ++i) stage.frame();
  EXPECT_TRUE(stage.root->enabled());
  // The forced toggle is pushed ahead of the one still waiting, so it runs although the queue has
  // not emptied.
  stage.root->push_animation({toggle_anim(false, true)});
  stage.frame();
  stage.frame();
  EXPECT_FALSE(stage.root->enabled());
}

TEST(UIAnimationTest, HybridRunsTheAnimationOfTheCurrentKey) {
  Stage stage;
  Recorder log;
  std::string key = "left";
  std::map<std::string, AnimationPtr> anims{
      {"left", std::make_shared<UIAnimation>([](UIComponent&, double t, double) { return t >= 48; },
                                             log.step("left.before"), log.step("left.do"), log.step("left.after"))},
      {"right", std::make_shared<UIAnimation>(HaltCondition{}, log.step("right.before"), log.step("right.do"),
                                              log.step("right.after"))},
  };
  // The key is captured by reference, so a change between two frames picks another animation on
  // the next update.
  auto hybrid = hybridize_animation(anims, [&key](UIComponent&, double, double) { return key; });
  stage.root->queue_animation({hybrid});
  stage.frame();
  stage.frame();
  key = "right";  // no halt condition: the hybrid ends at once
  stage.frame();
  // The clock runs on through the change of key. At 32 ms the right animation halts and runs its
  // own closing step, although its "before" never ran, and the left one's closing step is left
  // out.
  EXPECT_EQ(log.events, (std::vector<std::string>{"left.before@0", "left.do@16", "right.after@32"}));
  EXPECT_FALSE(stage.root->is_animating());

  // An absent key ends the hybrid on the update after it begins, with no step run.
  log.events.clear();
  key = "missing";
  stage.root->queue_animation({hybrid});
  stage.frame();
  EXPECT_TRUE(stage.root->is_animating());
  stage.frame();
  EXPECT_FALSE(stage.root->is_animating());
  EXPECT_TRUE(log.events.empty());
}

TEST(UIAnimationTest, DisableAfterSetsTheEndValueAndDisables) {
  Stage stage;
  // Updates fall at 0, 16 and 32 ms, so the third one sets the end value and then disables the
  // component.
  stage.root->queue_animation({translate_anim({0, 0}, {0, 20}, 32, true)});
  for (int i = 0; i < 3; ++i) stage.frame();
  EXPECT_EQ(stage.root->offset(), (Point{0, 20}));
  EXPECT_FALSE(stage.root->enabled());
}

TEST(UIAnimationTest, ScrollMovesInPixelsOrInLinearMetrics) {
  // The column is 100 pixels high and shows 20, which leaves a scroll range of 80. Percentages are
  // taken of that range, so "50%" is 40 pixels.
  const auto scrolled_column = [] {
    auto column = sized("column", 10, 100);
    column->set_max_height(20);
    return column;
  };
  {
    Stage stage;
    stage.root->add_child(scrolled_column());
    auto column = stage.root->children()[0];
    column->queue_animation({component_scroll_anim({"0%", "0%"}, {"0%", "50%"}, 32)});
    stage.frame();
    EXPECT_EQ(column->scroll().y, 0);
    stage.frame();
    EXPECT_EQ(column->scroll().y, 20);  // 25 % of the range of 80
    stage.frame();
    EXPECT_EQ(column->scroll().y, 40);
    EXPECT_FALSE(column->is_animating());
  }
  {
    Stage stage;
    stage.root->add_child(scrolled_column());
    auto column = stage.root->children()[0];
    // Ends given as plain numbers are pixels, and these can move along an eased curve.
    column->queue_animation({component_scroll_anim({0, 10}, {0, 30}, 32, false, InterpolationType::CUBIC)});
    for (int i = 0; i < 3; ++i) stage.frame();
    EXPECT_EQ(column->scroll().y, 30);
  }
  {
    qv::test::LogCapture log;
    Stage stage;
    stage.root->add_child(scrolled_column());
    auto column = stage.root->children()[0];
    column->queue_animation(
        {component_scroll_anim({"0px", "0px"}, {"0px", "30px"}, 32, false, InterpolationType::LOGARITHMIC)});
    stage.frame();
    stage.frame();  // metric ends cannot move logarithmically: dropped
    EXPECT_FALSE(column->is_animating());
    EXPECT_EQ(column->scroll().y, 0);
    // The failure is logged once, because the animation leaves the queue and is not tried again on
    // later frames.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
  }
}

}  // namespace
}  // namespace qv::ui_framework
