/*
 * Checks how a MapState paints the map and how it moves on when a screen hides it. Fakes for the
 * camera, the highlights and the view count their calls and keep the rectangles they are given,
 * and MapContext hands them to the state through map_presentation(). One test calls draw directly;
 * another runs a stack of map and cover through the context's own StateMachine. The counters show
 * which path was taken and the pixels of the surface show whether anything was painted.
 */
#include "engine/core/map_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/map_view_interfaces.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/platform/surface_ops.h"
#include "state_test_support.h"
#include "utilities/constants.h"

namespace qv::test {
namespace {

struct FakeCamera : MapCamera {
  void update() override { ++updates; }
  // The fractions test the cut to whole pixels: 1.5 * 16 is 24, while 2.99 * 16 is 47.84, which
  // must give 47 where rounding would give 48.
  double get_x() const override { return 1.5; }
  double get_y() const override { return 2.99; }
  int updates = 0;
};

struct FakeHighlights : MapHighlights {
  void update() override { ++updates; }
  int updates = 0;
};

struct FakeMapView : MapViewDrawer {
  Surface draw(engine::Rect camera_rect, std::optional<engine::Rect> culled_rect) override {
    asked = camera_rect;
    culled = culled_rect;
    // One flat colour over the whole screen, so that a single pixel tells whether the map reached
    // the target surface.
    Surface picture = engine::create_surface({WINWIDTH, WINHEIGHT});
    engine::fill(picture, {200, 0, 0, 255});
    return picture;
  }
  // Counted apart from draw, which leaves advances alone, so a test can tell a hidden frame from a
  // painted one.
  void advance(engine::Rect camera_rect, std::optional<engine::Rect> culled_rect) override {
    ++advances;
    asked = camera_rect;
    culled = culled_rect;
  }
  engine::Rect asked;
  std::optional<engine::Rect> culled;
  int advances = 0;
};

// A transparent state over the map that covers the whole screen.
class CoverState final : public State {
 public:
  // Being transparent lets the machine go on to the state beneath. An opaque cover would end the
  // draw range at itself, and the map would get neither draw nor advance.
  CoverState(std::string name, StateContext& context) : State(std::move(name), context) { transparent = true; }
  bool covers_screen(const Surface&) const override { return true; }
};

struct MapContext : TestContext {
  MapContext() { machine = &own_machine; }
  MapPresentation map_presentation() override { return {fake_camera, fake_highlights, fake_view}; }
  FakeCamera fake_camera;
  FakeHighlights fake_highlights;
  FakeMapView fake_view;
  // Declared after the fakes, so it is destroyed before them.
  StateMachine own_machine{*this, stack_registry()};

  static StateRegistry stack_registry() {
    // Static, so the table still exists after the registry made from it is returned.
    static constexpr StateNameRow rows[] = {{"free", "MapState", false}, {"cover", "CoverState", true}};
    StateRegistry registry(rows);
    registry.register_class("MapState", [](std::string name, StateContext& ctx) -> std::unique_ptr<State> {
      return std::make_unique<MapState>(std::move(name), ctx);
    });
    registry.register_class("CoverState", [](std::string name, StateContext& ctx) -> std::unique_ptr<State> {
      return std::make_unique<CoverState>(std::move(name), ctx);
    });
    return registry;
  }
};

TEST(MapState, DrawsTheMapThroughTheCamera) {
  MapContext context;
  MapState state("free", context);
  Surface surface(WINWIDTH, WINHEIGHT, false);
  Surface result = state.draw(surface);
  EXPECT_TRUE(result.same_as(surface));
  EXPECT_EQ(context.fake_camera.updates, 1);
  EXPECT_EQ(context.fake_highlights.updates, 1);
  // Tile position times the tile size, cut to whole pixels.
  EXPECT_EQ(context.fake_view.asked, (engine::Rect{24, 47, WINWIDTH, WINHEIGHT}));
  EXPECT_FALSE(context.fake_view.culled.has_value());
  EXPECT_EQ(surface.get_at(0, 0), (engine::Color{200, 0, 0, 255}));
  EXPECT_EQ(surface.get_at(239, 159), (engine::Color{200, 0, 0, 255}));

  state.draw(surface, engine::Rect{16, 16, 32, 32});
  EXPECT_EQ(context.fake_view.culled, (engine::Rect{16, 16, 32, 32}));
}

// Under a screen that covers it the map moves on (camera, highlights and
// the view's own frame) but paints nothing.
TEST(MapState, UnderACoverTheMapMovesOnWithoutPainting) {
  MapContext context;
  // Names run from the bottom up: the map lies beneath the cover.
  context.own_machine.load_states(std::vector<std::string>{"free", "cover"});
  Surface surface(WINWIDTH, WINHEIGHT, false);
  engine::fill(surface, {1, 2, 3, 255});
  const StateMachine::UpdateResult result = context.own_machine.update({}, surface);
  EXPECT_EQ(context.fake_view.advances, 1);
  EXPECT_EQ(context.fake_view.asked, (engine::Rect{24, 47, WINWIDTH, WINHEIGHT}));
  EXPECT_EQ(context.fake_camera.updates, 1);
  EXPECT_EQ(context.fake_highlights.updates, 1);
  // The fill is still there, so the red picture was not put on the surface.
  EXPECT_EQ(result.surface.get_at(120, 80), (engine::Color{1, 2, 3, 255}));

  // The same stack without the cover paints the map.
  context.own_machine.back();
  // back() only queues the pop. Without this call the next update would still run with the cover
  // on top and hide the map again.
  context.own_machine.process_temp_state();
  context.own_machine.update({}, surface);
  // Still 1 from the covered frame: a painted frame goes through draw instead.
  EXPECT_EQ(context.fake_view.advances, 1);
  EXPECT_EQ(surface.get_at(120, 80), (engine::Color{200, 0, 0, 255}));
}

// Uses a plain TestContext, without the fakes of MapContext, and expects the fill to survive a
// draw.
TEST(MapState, StandInsDrawNothing) {
  TestContext context;
  StateMachine machine(context);
  context.machine = &machine;
  MapState state("free", context);
  Surface surface(WINWIDTH, WINHEIGHT, false);
  engine::fill(surface, {1, 2, 3, 255});
  state.draw(surface);
  EXPECT_EQ(surface.get_at(120, 80), (engine::Color{1, 2, 3, 255}));
}

}  // namespace
}  // namespace qv::test
