// The combat screen: the queue it takes its combat from, START and BACK,
// the frame it finishes on, and what it draws under the combat (the map,
// the veil around an animated fight's viewbox, the screen below).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/combat/combat_state.h"
#include "engine/screens/screen_fixture.h"
#include "harness/recording_combat.h"

namespace qv::test {
namespace {

// Drives a real CombatState over a recording combat and reads back the combat's calls, the hook
// results and single pixels. queue puts a combat in g.combat_instance; push_combat then stacks
// "combat" on "free" and calls start, which takes the front of that queue and keeps it as
// "current_combat", so queue has to come first. Each layer has its own colour: flat grey for the
// map, one red pixel for the screen below, a marked pixel for the combat. Tests that loop over
// cases empty the stack after each one, so that the next starts afresh.
constexpr engine::Color kMapGrey{200, 200, 200, 255};
constexpr engine::Color kBelowRed{255, 0, 0, 255};

// A map that is grey everywhere and keeps the rectangle its units were
// limited to.
class GreyMap final : public MapViewDrawer {
 public:
  Surface draw(engine::Rect, std::optional<engine::Rect> culled) override {
    // Recorded even when there is no limit, so the length of the list is the number of times the
    // map was drawn.
    culled_rects.push_back(culled);
    engine::fill(frame, kMapGrey);
    return frame;
  }
  Surface frame = engine::create_surface({240, 160});
  std::vector<std::optional<engine::Rect>> culled_rects;
};

// The game as the screens see it, drawing its map through the grey map.
class GreyMapContext final : public GameContext {
 public:
  explicit GreyMapContext(GameState& game) : game_(game) {}
  GameState& game_state() override { return game_; }
  LevelView* level_view() override { return nullptr; }
  const Services& services() const override { return game_.services(); }
  Value& memory() override { return game_.memory(); }
  MemoryObjects& memory_objects() override { return game_.memory_objects(); }
  StateMachine& state() override { return game_.state(); }
  std::int64_t get_time() const override { return game_.get_time(); }
  void add_playtime(std::int64_t ms) override { game_.add_playtime(ms); }
  MapPresentation map_presentation() override { return {camera, highlight, map}; }

  StillCamera camera;
  NoHighlights highlight;
  GreyMap map;

 private:
  GameState& game_;
};

// A screen that paints its top-left pixel red.
class RedCorner final : public State {
 public:
  using State::State;
  // The rest of the surface is left as it came in, so a test can see this screen at (0, 0) and the
  // map at (10, 10) in the same picture.
  Surface draw(Surface surface) override {
    engine::fill(surface, kBelowRed, engine::Rect{0, 0, 1, 1});
    return surface;
  }
};

class CombatStateTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The factories below read *context when a state is made, so it has to exist before the first
    // push.
    context = std::make_unique<GreyMapContext>(g);
    StateRegistry& registry = g.state().all_states();
    registry.register_class("CombatState", [this](std::string name, StateContext&) -> std::unique_ptr<State> {
      return std::make_unique<CombatState>(std::move(name), *context);
    });
    registry.register_class("FreeState", [this](std::string name, StateContext&) -> std::unique_ptr<State> {
      return std::make_unique<RedCorner>(std::move(name), *context);
    });
  }
  void TearDown() override {
    g.state().clear();
    // clear only queues the change and this call carries it out, so the stack is emptied before
    // the combats are dropped.
    g.state().process_temp_state();
    g.combat_instance.clear();
    g.memory_objects().clear();
    ScreenTest::TearDown();
  }
  // Queues a combat and answers it for the test to set up and read.
  RecordingCombat& queue(std::string name, int updates_to_finish = 1) {
    auto combat = std::make_unique<RecordingCombat>(std::move(name), updates_to_finish);
    // Taken before the pointer is moved away. It stays good while the combat is queued or kept as
    // "current_combat"; do not rely on it once another combat has taken that name.
    RecordingCombat& recorded = *combat;
    g.combat_instance.push_back(std::move(combat));
    return recorded;
  }
  // Pushes "combat" over "free" and starts it.
  CombatState& push_combat() {
    g.state().change("free");
    g.state().change("combat");
    // change only queues the two pushes; they take effect here, which the cast of the current
    // state below depends on. push_combat runs no frame, so it calls start by hand.
    g.state().process_temp_state();
    auto* state = static_cast<CombatState*>(g.state().current_state());
    state->start();
    return *state;
  }
  RecordingCombat* current_combat() {
    return static_cast<RecordingCombat*>(g.memory_objects().get<CombatController>("current_combat").get());
  }
  static engine::Color pixel(const Surface& surface, int x, int y) { return surface.get_at(x, y); }

  std::unique_ptr<GreyMapContext> context;
};

TEST_F(CombatStateTest, CombatsRunFirstInFirstOutEachKeptAsTheCurrentCombat) {
  RecordingCombat& first = queue("first", 2);
  RecordingCombat& second = queue("second");

  CombatState& state = push_combat();
  EXPECT_EQ(current_combat(), &first);
  ASSERT_EQ(g.combat_instance.size(), 1u);
  EXPECT_EQ(g.combat_instance.front().get(), &second);

  EXPECT_EQ(state.update(), HookResult::None) << "not over after one update";
  EXPECT_EQ(state.update(), HookResult::Repeat) << "over: what follows runs in the same frame";
  EXPECT_EQ(first.calls, (std::vector<std::string>{"update", "update"}));

  // The finished combat's clean-up pops the screen; the next push runs the
  // second combat.
  g.state().back();
  g.state().process_temp_state();
  push_combat();
  EXPECT_EQ(current_combat(), &second);
  EXPECT_TRUE(g.combat_instance.empty());
}

TEST_F(CombatStateTest, StartTogglesSkippingAndBackStopsOnlyAnArena) {
  struct Case {
    const char* what;
    bool arena;
    std::vector<std::string> buttons;
    std::vector<std::string> calls;
    bool skipping_after;
  };
  const std::vector<Case> cases = {
      {"START twice: on, then off", false, {"START", "START"}, {"skip", "end_skip"}, false},
      {"START three times ends on", false, {"START", "START", "START"}, {"skip", "end_skip", "skip"}, true},
      {"BACK outside an arena does nothing", false, {"BACK"}, {}, false},
      {"BACK in an arena stops it", true, {"BACK"}, {"stop_arena"}, false},
      {"other buttons do nothing", true, {"SELECT", "INFO", "AUX", "UP"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCombat& combat = queue(c.what);
    combat.arena = c.arena;
    CombatState& state = push_combat();
    // The second case ends with skipping on, so for the third this also checks that nothing
    // carries over from one combat screen to the next.
    EXPECT_FALSE(state.skipping()) << "skipping starts off";
    for (const std::string& button : c.buttons) state.take_input(button);
    EXPECT_EQ(combat.calls, c.calls);
    EXPECT_EQ(state.skipping(), c.skipping_after);
    g.state().clear();
    g.state().process_temp_state();
  }
}

TEST_F(CombatStateTest, AnAnimatedFightIsVeiledOutsideItsViewboxAndOtherCombatsShowThePlainMap) {
  // Grey 200 under black at alpha 64: 200 x 191 / 255, give or take one.
  const auto veiled = [](engine::Color c) { return c.r >= 148 && c.r <= 151 && c.r == c.g && c.g == c.b; };
  const auto plain = [](engine::Color c) { return c.r == 200 && c.g == 200 && c.b == 200; };
  struct Case {
    const char* what;
    bool animation;
    std::optional<engine::Rect> box;
    std::optional<engine::Rect> culled;  // what the map's units are limited to
    bool corner_veiled;                  // pixel (10, 10), outside every box
    bool centre_veiled;                  // pixel (60, 50), inside the box
  };
  // Covers x 40 to 103 and y 30 to 77, so (60, 50) lies inside and (10, 10) outside.
  const engine::Rect box{40, 30, 64, 48};
  // The box counts only for an animated combat, where it limits the map's units and marks the part
  // left unveiled. A box of no width is not the same as no box: it still goes to the map as the
  // limit, but it covers no pixel, so even (60, 50), its own corner, is veiled.
  const std::vector<Case> cases = {
      {"map combat", false, std::nullopt, std::nullopt, false, false},
      {"a map combat's box is not used", false, box, std::nullopt, false, false},
      {"animated, no viewbox", true, std::nullopt, std::nullopt, false, false},
      {"animated with a viewbox", true, box, box, true, false},
      {"animated, zero-width viewbox", true, engine::Rect{60, 50, 0, 0}, engine::Rect{60, 50, 0, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCombat& combat = queue(c.what);
    combat.animation = c.animation;
    combat.box = c.box;
    CombatState& state = push_combat();
    // The context is shared by all the cases, so records of earlier draws would add to the count
    // of one checked below.
    context->map.culled_rects.clear();
    const Surface drawn = state.draw(engine::create_surface({240, 160}));
    ASSERT_EQ(context->map.culled_rects.size(), 1u);
    EXPECT_EQ(context->map.culled_rects[0], c.culled);
    EXPECT_EQ(veiled(pixel(drawn, 10, 10)), c.corner_veiled);
    // A pixel that should not be veiled must be exactly the map's grey, so a third colour fails
    // too.
    EXPECT_TRUE(c.corner_veiled || plain(pixel(drawn, 10, 10)));
    EXPECT_EQ(veiled(pixel(drawn, 60, 50)), c.centre_veiled);
    EXPECT_TRUE(c.centre_veiled || plain(pixel(drawn, 60, 50)));
    EXPECT_NE(pixel(drawn, 0, 0), kBelowRed) << "only the plain item controller shows the screen below";
    EXPECT_EQ(pixel(drawn, RecordingCombat::kMark.x, RecordingCombat::kMark.y), RecordingCombat::kMarkColour)
        << "the combat draws itself over the result";
    g.state().clear();
    g.state().process_temp_state();
  }
}

TEST_F(CombatStateTest, AShrinkingViewboxLeavesNoClearHoleWhereItWasAFrameBefore) {
  RecordingCombat& combat = queue("duel");
  combat.animation = true;
  combat.box = engine::Rect{0, 0, 120, 80};
  CombatState& state = push_combat();
  state.draw(engine::create_surface({240, 160}));

  // The box shrinks from x 0 to 119, y 0 to 79 down to x 100 to 119, y 60 to 79: (10, 10) was in
  // the old one only, (110, 70) is in both, (200, 150) in neither. The second draw gets a new
  // surface, so a clear (10, 10) would have to come from something kept between draws.
  combat.box = engine::Rect{100, 60, 20, 20};
  const Surface drawn = state.draw(engine::create_surface({240, 160}));
  EXPECT_LT(pixel(drawn, 10, 10).r, 200) << "left by the box: veiled again";
  EXPECT_EQ(pixel(drawn, 110, 70).r, 200) << "inside the new box";
  EXPECT_LT(pixel(drawn, 200, 150).r, 200);
}

TEST_F(CombatStateTest, TheItemUsersPlainCombatDrawsTheScreenBelowOverTheMap) {
  RecordingCombat& combat = queue("item use");
  combat.screen_below = true;
  CombatState& state = push_combat();
  const Surface drawn = state.draw(engine::create_surface({240, 160}));
  EXPECT_EQ(pixel(drawn, 0, 0), kBelowRed);
  // Grey here shows that the screen below is drawn over the map without replacing it, and that
  // this combat gets no veil.
  EXPECT_EQ(pixel(drawn, 10, 10), kMapGrey);
  EXPECT_EQ(pixel(drawn, RecordingCombat::kMark.x, RecordingCombat::kMark.y), RecordingCombat::kMarkColour);
}

}  // namespace
}  // namespace qv::test
