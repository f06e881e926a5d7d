// The animation queue of UI components: queuing, pushing, skipping,
// showing and hiding, and failing animations.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_animation.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/graphics/ui/ui_test_support.h"
#include "harness/log_capture.h"

namespace qv::ui_framework {
namespace {

using test::sized;
using test::Stage;

// An animation that logs its steps under a name and halts after `length` ms.
struct Journal {
  // The step callbacks from make() hold a pointer to this journal, so it must outlive every
  // animation it made. The tests declare it before the components that queue them.
  std::vector<std::string> events;
  AnimationPtr make(const std::string& name, double length, bool skippable = true) {
    const auto note = [this, name](const char* what) {
      return [this, name, what](UIComponent&, double, double) { events.push_back(name + "." + what); };
    };
    // The first callback is the halt test, followed by the before, do and after steps. An update
    // that meets the halt test logs "after" without a "do", so a 16 ms animation stepped by 16 ms
    // logs only "before" and "after".
    return std::make_shared<UIAnimation>([length](UIComponent&, double t, double) { return t >= length; },
                                         note("before"), note("do"), note("after"), skippable);
  }
  int count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

// The halt test is false at any time, so only skipping or an exception can take this animation off
// a queue. With skippable = false, skipping passes it over as well.
AnimationPtr endless(bool skippable = true) {
  return std::make_shared<UIAnimation>([](UIComponent&, double, double) { return false; }, StepList{}, StepList{},
                                       StepList{}, skippable);
}

TEST(UIQueueTest, QueuingWhileAnimatingNeedsForceAndNamesComeFirst) {
  Stage stage;
  Journal journal;
  UIComponent& c = *stage.root;
  auto first = journal.make("first", 32);
  c.queue_animation({first});
  // The queue is busy with "first" and force is not given, so this request is ignored rather than
  // appended; the size stays 1.
  c.queue_animation({journal.make("dropped", 32)});
  EXPECT_EQ(c.queued_animations().size(), 1u);
  EXPECT_EQ(first->component(), &c);

  c.save_animation(journal.make("saved", 16), "show");
  // With force the request is appended behind "first". Saved animations found by name go before
  // those passed directly, and the unknown name adds nothing: first, saved, given makes 3.
  c.queue_animation({journal.make("given", 16)}, {"show", "unknown"}, true);
  ASSERT_EQ(c.queued_animations().size(), 3u);
  // Comparing pointers shows that the queue shares the saved animation object instead of holding a
  // copy of it.
  EXPECT_EQ(c.queued_animations()[1], c.saved_animations().at("show")[0]);

  // enter() while animating shows the component without its "!enter" ones.
  c.save_animation(journal.make("entering", 16), std::string(ENTER_ANIMATION));
  c.disable();
  c.enter();
  EXPECT_TRUE(c.enabled());
  EXPECT_EQ(c.queued_animations().size(), 3u);

  while (c.is_animating()) stage.frame();
  EXPECT_EQ(journal.count("first.after"), 1);
  // The order is read from the positions of the first match. If "saved.before" were never logged,
  // find would return end() and the comparison would fail.
  EXPECT_LT(std::find(journal.events.begin(), journal.events.end(), "saved.before"),
            std::find(journal.events.begin(), journal.events.end(), "given.before"));
  EXPECT_EQ(journal.count("entering.before"), 0);
}

TEST(UIQueueTest, PushedAnimationsRunFirstAndTheInterruptedOneResumes) {
  Stage stage;
  Journal journal;
  UIComponent& c = *stage.root;
  auto slow = journal.make("slow", 48);
  c.queue_animation({slow});
  stage.frame();  // slow begins
  stage.frame();  // slow at 16 ms
  // A plain queue_animation would be dropped here because "slow" is running. push_animation puts
  // "urgent" in front and leaves "slow" begun, so its "before" step is not run a second time.
  c.push_animation({journal.make("urgent", 16)});
  stage.frame();  // urgent begins
  stage.frame();  // urgent halts
  // Two frames, 32 ms, passed while "urgent" held the front, yet the time of "slow" stands still
  // at 16. It therefore halts after two more frames, at 48 ms, instead of jumping ahead.
  EXPECT_DOUBLE_EQ(slow->current_time(), 16);
  stage.frame();  // slow at 32 ms
  stage.frame();  // slow halts at 48 ms
  EXPECT_EQ(journal.events, (std::vector<std::string>{"slow.before", "slow.do", "urgent.before", "urgent.after",
                                                      "slow.do", "slow.after"}));
  EXPECT_FALSE(c.is_animating());
}

TEST(UIQueueTest, SkippingFinishesAnimationsAtOnceAndKeepsTheUnskippable) {
  Journal journal;
  {
    UIComponent c("c");
    c.queue_animation({journal.make("long", 1000), journal.make("next", 16)});
    // No clock is moved here: skipping feeds the animation its own time steps. Nine "do" steps and
    // then the halt at 1000 fit steps of 100 ms, 100 to 900 running and 1000 ending. The "after"
    // step still runs, so the final state is reached.
    c.skip_next_animation();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"long.before", "long.do", "long.do", "long.do", "long.do",
                                                        "long.do", "long.do", "long.do", "long.do", "long.do",
                                                        "long.after"}));
    ASSERT_EQ(c.queued_animations().size(), 1u);
    EXPECT_FALSE(c.queued_animations()[0]->begun());
  }
  journal.events.clear();
  {
    UIComponent parent("parent");
    auto child = sized("child", 10, 10);
    parent.add_child(child);
    child->queue_animation({journal.make("child", 500)});
    auto keep_a = journal.make("keep_a", 100, false);
    auto keep_b = journal.make("keep_b", 100, false);
    parent.queue_animation({journal.make("s1", 300), keep_a, journal.make("s2", 300), keep_b});
    // Skipping everything also reaches the children's queues. An unskippable entry does not shield
    // those behind it: s2 is finished although keep_a stands before it, and keep_a and keep_b stay
    // in order without having begun.
    parent.skip_all_animations();
    EXPECT_EQ(parent.queued_animations(), (std::deque<AnimationPtr>{keep_a, keep_b}));
    EXPECT_FALSE(child->is_animating());
    EXPECT_EQ(journal.count("child.after"), 1);
    EXPECT_EQ(journal.count("s1.after"), 1);
    EXPECT_EQ(journal.count("s2.after"), 1);
    EXPECT_EQ(journal.count("keep_a.before") + journal.count("keep_b.before"), 0);
  }
}

TEST(UIQueueTest, SkippingGivesUpOnAnAnimationThatNeverHalts) {
  qv::test::LogCapture log;
  Journal journal;
  UIComponent c("stuck one");
  c.queue_animation({endless(), journal.make("after it", 300)});
  // The skip has to be bounded, or a halt test that never turns true would hang the caller. The
  // animation is dropped with one error naming the component, and "after it" stays queued.
  c.skip_next_animation();
  ASSERT_EQ(c.queued_animations().size(), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("stuck one"));

  log.clear();
  // Force is needed because "after it" is still waiting. The queue is now "after it" and then the
  // endless one, so the first finishes normally and only the second logs an error.
  c.queue_animation({endless()}, {}, true);
  c.skip_all_animations();
  EXPECT_FALSE(c.is_animating());
  EXPECT_EQ(journal.count("after it.after"), 1);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);

  // A closing toggle that waits on a child's unskippable loop is given up
  // too, rather than freezing the frame.
  log.clear();
  UIComponent parent("parent");
  auto child = sized("child", 1, 1);
  parent.add_child(child);
  child->queue_animation({endless(false)});
  // With no exit animations saved, the parent's queue holds just the closing toggle, which waits
  // for the child's loop.
  parent.exit();
  parent.skip_all_animations();
  EXPECT_FALSE(parent.is_animating());
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(UIQueueTest, ExitDisablesAtOnceOrAfterEveryExitAnimation) {
  {
    Stage stage;
    // With no exit animation in the tree there is nothing to wait for, so the root is disabled
    // inside the call, before any frame.
    stage.root->exit();
    EXPECT_FALSE(stage.root->enabled());
  }
  Stage stage;
  UIComponent& root = *stage.root;
  auto child = sized("child", 10, 10);
  root.add_child(child);
  root.save_animation(translate_anim({0, 0}, {0, -20}, 32), std::string(EXIT_ANIMATION));
  child->save_animation(translate_anim({0, 0}, {-10, 0}, 64), std::string(EXIT_ANIMATION));
  root.exit();
  EXPECT_EQ(root.queued_animations().size(), 2u);  // its slide, then the closing toggle
  EXPECT_TRUE(child->is_animating());
  // The root's slide halts on update 3, the child's on update 5; the
  // closing toggle begins on update 4 and ends with the child's slide.
  for (int update = 1; update <= 4; ++update) {
    stage.frame();
    EXPECT_TRUE(root.enabled()) << update;
  }
  // This is update 5. An animation begins at 0 ms on its first update, so the 64 ms slide ends
  // after 4 more frames of 16 ms.
  stage.frame();
  EXPECT_FALSE(root.enabled());
  // The closing toggle disables the component that was told to exit, not its children. The child
  // also keeps the end offset of its slide.
  EXPECT_TRUE(child->enabled());
  EXPECT_EQ(child->offset(), (Point{-10, 0}));
  EXPECT_FALSE(root.is_animating());

  // Entering again runs the "!enter" animations of the whole tree.
  child->save_animation(translate_anim({-10, 0}, {0, 0}, 32), std::string(ENTER_ANIMATION));
  root.enter();
  EXPECT_TRUE(root.enabled());
  EXPECT_TRUE(child->is_animating());
  while (child->is_animating()) stage.frame();
  EXPECT_EQ(child->offset(), (Point{0, 0}));
}

TEST(UIQueueTest, AFailingAnimationIsLoggedAndDropped) {
  qv::test::LogCapture log;
  Stage stage;
  Journal journal;
  auto failing = std::make_shared<UIAnimation>(
      [](UIComponent&, double, double) { return false; }, StepList{},
      [](UIComponent&, double, double) { throw std::runtime_error("broken step"); });
  stage.root->set_name("menu");
  stage.root->queue_animation({failing, journal.make("next", 16)});
  stage.frame();  // begins
  // The exception is caught inside update(), so the frame survives. The failing animation is reset
  // and removed, and "next" begins on the following update, not in this one.
  stage.frame();  // fails
  ASSERT_EQ(stage.root->queued_animations().size(), 1u);
  EXPECT_FALSE(failing->begun());
  ASSERT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains(
      "UIComponent.update: Animation exception! Aborting animation for component menu. Error message: broken step"));
  stage.frame();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"next.before"}));
}

TEST(UIQueueTest, RootsAdvanceTheirTreeWhenDrawnAndSpeedScalesTime) {
  Stage stage;
  UIComponent& root = *stage.root;
  auto child = sized("child", 10, 10);
  root.add_child(child);
  child->queue_animation({translate_anim({0, 0}, {0, 64}, 64)});
  // The speed set on the root reaches the child. One 16 ms step then counts as 32 ms, half of the
  // 64 ms slide, which gives the offset of 32 pixels below.
  root.speed_up_animation(2);
  EXPECT_DOUBLE_EQ(child->animation_speed(), 2);
  stage.clock.step();
  root.to_surf();  // the child's slide begins
  stage.clock.step();
  root.to_surf();
  EXPECT_EQ(child->offset(), (Point{0, 32}));

  // A disabled root neither draws nor advances.
  root.disable();
  stage.clock.step();
  root.to_surf();
  EXPECT_EQ(child->offset(), (Point{0, 32}));
}

}  // namespace
}  // namespace qv::ui_framework
