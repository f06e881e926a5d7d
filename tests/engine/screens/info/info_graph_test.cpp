// The info screens' help graph: which region a move picks, where help mode
// opens, paging and the mouse, and where a list's page label goes.

#include "engine/screens/info/info_graph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/help/help_box.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "harness/text_recorder.h"

namespace qv {
namespace {

// A help box of a given frame size and no text.
struct FramedBox final : HelpBox {
  // The frame size is set directly, so the tests know the box's measurements without laying out
  // any text.
  FramedBox(int w, int h) { set_frame(w, h); }
  // With no dialog the box draws no text, which leaves the page label as the only text a recorder
  // can catch.
  std::unique_ptr<DialogBox> make_dialog() const override { return nullptr; }
};

class InfoGraphTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
  }
  static std::shared_ptr<HelpBox> box(int w = 64, int h = 40) { return std::make_shared<FramedBox>(w, h); }
  // The rectangle of the current region, or (-1, -1, 0, 0) for none.
  engine::Rect at() const { return graph.current_bb() ? graph.current_bb()->aabb : engine::Rect{-1, -1, 0, 0}; }
  // Gives each region a help box of its own. By default the region goes into every set and is not
  // marked as a place to open on.
  void add(engine::Rect r, bool first = false, std::string_view state = "all") {
    graph.register_region(r, box(), state, first);
  }

  InfoGraph graph;
};

TEST_F(InfoGraphTest, AMovePicksTheNearestRegionStrictlyOnThatSideByTheWeightedDistance) {
  struct Case {
    const char* what;
    engine::Point from;
    std::vector<engine::Point> others;
    bool (InfoGraph::*move)();
    std::optional<engine::Point> expected;
  };
  // The weight makes a region in line beat one that is closer but off to the side. In "left", (40,
  // 50) scores 3600 against 100 + 9000 for (90, 80); in "up", (100, 10) scores 1600 against 9000 +
  // 100 for (130, 40). The tie case scores 400 + 1000 both ways.
  const std::vector<Case> cases = {
      // dx² + 10·dy²: (130, 50) 900, (110, 60) 1100, (120, 40) 1400; same x never counts.
      {"right", {100, 50}, {{100, 60}, {110, 60}, {120, 40}, {130, 50}, {70, 50}}, &InfoGraph::move_right,
       engine::Point{130, 50}},
      {"right, a region straight below is no candidate", {100, 50}, {{100, 90}, {60, 50}}, &InfoGraph::move_right,
       std::nullopt},
      {"right, equal distances go to the earlier", {0, 50}, {{20, 60}, {20, 40}}, &InfoGraph::move_right,
       engine::Point{20, 60}},
      {"left", {100, 50}, {{90, 80}, {40, 50}, {120, 50}}, &InfoGraph::move_left, engine::Point{40, 50}},
      // 10·dx² + dy²: (105, 60) 350, (100, 90) 1600, (150, 51) 25001.
      {"down", {100, 50}, {{100, 90}, {105, 60}, {150, 51}, {100, 50}}, &InfoGraph::move_down,
       engine::Point{105, 60}},
      {"up, the same y never counts", {100, 50}, {{0, 50}, {200, 50}}, &InfoGraph::move_up, std::nullopt},
      {"up", {100, 50}, {{130, 40}, {100, 10}}, &InfoGraph::move_up, engine::Point{100, 10}},
  };
  for (const Case& c : cases) {
    graph.clear();
    // Marked `first`, so that help mode opens here and the move starts from `from`.
    add({c.from.x, c.from.y, 16, 16}, true);
    for (engine::Point p : c.others) add({p.x, p.y, 16, 16});
    graph.set_transition_in();
    const bool moved = (graph.*c.move)();
    EXPECT_EQ(moved, c.expected.has_value()) << c.what;
    // A move that finds nothing returns false and must leave the current region where it was.
    const engine::Point expected = c.expected.value_or(c.from);
    EXPECT_EQ(at(), (engine::Rect{expected.x, expected.y, 16, 16})) << c.what;
  }
}

TEST_F(InfoGraphTest, FarRegionsFallBackToTheCentresAndBeyondThatNothing) {
  BoundingBox current{0, {0, 0, 16, 16}};
  // Weighted 100 + 10·400² is over the limit; the centres are 100 + 400² apart.
  BoundingBox far{1, {10, 400, 16, 16}};
  // Its centre is 100 + 2000² = 4000100 away, over the limit even without the weight, while the
  // 160100 of `far` is within it.
  BoundingBox beyond{2, {10, 2000, 16, 16}};
  // `beyond` stands first in the list, so the answer 1 shows that the fallback goes by distance
  // and not by order.
  EXPECT_EQ(find_closest(current, {&beyond, &far}, true), std::optional<std::size_t>(1));
  EXPECT_EQ(find_closest(current, {&beyond}, true), std::nullopt);
  EXPECT_EQ(find_closest(current, {}, false), std::nullopt);
}

TEST_F(InfoGraphTest, HelpModeOpensWhereItClosedThenOnTheKeptRectangleThenOnTheFirstRegion) {
  add({0, 0, 16, 16});
  add({20, 80, 52, 24}, true);
  add({100, 50, 16, 16});
  // Belongs to "growths" alone and comes after the shared regions there. It is also marked
  // `first`, so that set has two such regions and the earlier one has to win.
  graph.register_region({200, 10, 16, 16}, box(), "growths", true);

  graph.set_transition_in();
  EXPECT_EQ(at(), (engine::Rect{20, 80, 52, 24})) << "the first `first` region";
  ASSERT_TRUE(graph.move_right());
  // Closing clears the current region but remembers it for the next opening of the same set.
  graph.set_transition_out();
  EXPECT_EQ(graph.current_bb(), nullptr);
  graph.set_transition_in();
  EXPECT_EQ(at(), (engine::Rect{100, 50, 16, 16})) << "reopened where it closed";

  graph.set_transition_out();
  graph.set_current_state("growths");
  graph.set_transition_in();
  EXPECT_EQ(at(), (engine::Rect{20, 80, 52, 24})) << "another set opens on its own first `first` region";
  EXPECT_EQ(graph.current_bb()->state, "growths");
  // From (20, 80), the region at (100, 50) scores 6400 + 9000 = 15400 and the one at (200, 10)
  // 32400 + 49000 = 81400, so the nearer one is taken in this set too.
  ASSERT_TRUE(graph.move_right());
  EXPECT_EQ(at(), (engine::Rect{100, 50, 16, 16}));
  graph.set_transition_out();
  graph.set_current_state("personal_data");

  // A clear keeping the rectangle: the new unit's page has it.
  graph.clear(true);
  // The kept rectangle is registered twice, as regions 0 and 2, with a `first` region between
  // them. The kept rectangle outranks `first`, and the lower index wins.
  add({100, 50, 16, 16});
  add({20, 80, 52, 24}, true);
  add({100, 50, 16, 16});
  graph.set_transition_in();
  EXPECT_EQ(at(), (engine::Rect{100, 50, 16, 16}));
  EXPECT_EQ(graph.current_bb()->idx, 0) << "the first region with exactly that rectangle";

  // The new page lacks it: the `first` rule; with no `first`, the first region.
  graph.set_transition_out();
  graph.clear(true);
  // One pixel off the kept rectangle: only an exact match reopens there, so a near neighbour does
  // not count.
  add({101, 50, 16, 16});
  add({20, 80, 52, 24}, true);
  graph.set_transition_in();
  EXPECT_EQ(at(), (engine::Rect{20, 80, 52, 24}));
  graph.set_transition_out();
  graph.clear(false);
  add({5, 5, 16, 16});
  add({100, 50, 16, 16});
  graph.set_transition_in();
  EXPECT_EQ(at(), (engine::Rect{5, 5, 16, 16})) << "a clear without keeping forgets the rectangle";
}

TEST_F(InfoGraphTest, RegionsForAllAreCopiedToEverySetWithTheirOwnIndex) {
  // Goes to "equipment" only, so the shared region added next gets index 1 there but index 0 in
  // "personal_data".
  graph.register_region({0, 0, 8, 8}, box(), "equipment");
  add({10, 10, 8, 8}, true);
  graph.register_region({0, 0, 8, 8}, box(), "extra");
  add({20, 20, 8, 8});
  // Its own region and the two shared ones. "extra" also ends with its own region, but only the
  // second shared one, because it did not exist when (10, 10) was added.
  EXPECT_EQ(graph.regions("equipment").size(), 3u);
  EXPECT_EQ(graph.regions("equipment")[1].idx, 1);
  EXPECT_EQ(graph.regions("personal_data")[0].idx, 0);
  EXPECT_EQ(graph.regions("growths").size(), 2u);
  EXPECT_EQ(graph.regions("extra").size(), 2u) << "a set made on demand joins later `all` regions";
  EXPECT_EQ(graph.regions("personal_data")[0].help_box(), graph.regions("notes")[0].help_box())
      << "the copies share one help box";
  // The clear empties the built-in sets and the one made on demand alike.
  graph.clear();
  EXPECT_TRUE(graph.regions("extra").empty());
  EXPECT_TRUE(graph.regions("equipment").empty());
}

TEST_F(InfoGraphTest, PagesWrapAMoveResetsThemAndTheMouseKeepsThemWithTheLastRegionUnderIt) {
  const HelpBoxes pages = {box(), box(), box()};
  graph.register_region({50, 50, 40, 16}, pages, "all", true);
  add({100, 50, 16, 16});
  add({104, 50, 16, 16});  // overlaps the one before; registered later
  graph.set_transition_in();
  graph.switch_info();
  graph.switch_info();
  EXPECT_EQ(graph.current_bb()->help_box(), pages[2].get());
  graph.switch_info();
  EXPECT_EQ(graph.current_bb()->page, 0) << "past the last page comes page 1";
  graph.switch_info();
  EXPECT_EQ(graph.current_bb()->page, 1);

  // x = 110 lies in both 100 to 116 and 104 to 120, so the order of registration decides.
  graph.handle_mouse({110, 55});
  EXPECT_EQ(at(), (engine::Rect{104, 50, 16, 16})) << "the last registered region under the mouse";
  graph.handle_mouse({60, 60});
  EXPECT_EQ(graph.current_bb()->page, 1) << "the mouse keeps the page";
  // x = 90 is 50 + 40, the first column past the region. With nothing under the mouse the current
  // region stays as it was.
  graph.handle_mouse({90, 60});
  EXPECT_EQ(at(), (engine::Rect{50, 50, 40, 16})) << "the right edge lies outside";

  // (100, 50) scores 2500 and (104, 50) 2916, so the move right takes the nearer one, and the move
  // left comes back to the region that was left on its second page.
  ASSERT_TRUE(graph.move_right());
  ASSERT_TRUE(graph.move_left());
  EXPECT_FALSE(graph.move_left()) << "nothing further left";
  EXPECT_EQ(at(), (engine::Rect{50, 50, 40, 16}));
  EXPECT_EQ(graph.current_bb()->page, 0) << "a move shows page 1 again";
}

TEST_F(InfoGraphTest, ThePageLabelGoesAboveTheBoxUnlessTheRequestReachesTwoTilesBelowTheScreen) {
  const HelpBoxes pages = {box(64, 40), box(64, 40)};
  struct Case {
    int region_y;  // the box is asked for at region_y + 13
    bool at_top;
  };
  // The box is 40 high. Region 138 asks for y = 151, ending at 191; region 139 asks for 152,
  // ending at 192, which is the screen's 160 plus two tiles of 16. That is where the label changes
  // sides.
  for (const Case& c : {Case{100, false}, Case{107, false}, Case{138, false}, Case{139, true}, Case{140, true}}) {
    graph.clear();
    graph.register_region({100, c.region_y, 16, 16}, pages, "all", true);
    graph.set_transition_in();
    // Shows the second page, so the label reads "2/2" and the box drawn is pages[1].
    graph.switch_info();
    // The point the graph asks for when it draws: 32 to the left of the region and 13 below its
    // top. The label check relies on the same point.
    const engine::Point request{68, c.region_y + 13};
    EXPECT_EQ(graph.box_at_top(request), c.at_top) << c.region_y;
    test::TextRecorder recorder;
    Surface screen = canvas();
    graph.draw(screen, sprites());
    const auto label = recorder.find("2/2");
    ASSERT_TRUE(label) << c.region_y;
    // The box is moved to fit the screen, so the label is measured from the fitted corner and not
    // from the request. The side, however, is chosen by the request.
    const engine::Point fitted = pages[1]->top_left(request);
    EXPECT_EQ(label->topleft, (engine::Point{fitted.x + 64 - 16, c.at_top ? fitted.y + 40 - 8 : fitted.y - 4}))
        << c.region_y;
    EXPECT_EQ(label->align, HAlignment::RIGHT);
    EXPECT_EQ(label->fonts, std::vector<std::string>{"small-yellow"});
  }
  // One box: no label.
  graph.clear();
  add({100, 100, 16, 16}, true);
  graph.set_transition_in();
  test::TextRecorder recorder;
  Surface screen = canvas();
  graph.draw(screen, sprites());
  EXPECT_TRUE(recorder.draws.empty());
}

}  // namespace
}  // namespace qv
