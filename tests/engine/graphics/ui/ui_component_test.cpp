/*
 * Exercises UIComponent through its public calls: how sizes resolve against a parent or the
 * window, which writes mark which component for drawing, what pixels to_surf() returns, and how
 * the tree is changed, frozen and restored. Tests about redrawing call to_surf() first so that no
 * mark is left over, then make a change and read the marks or the _total_to_surfs() counter. On a
 * parent that counter includes the draws of its children, so it tells which branches were really
 * drawn. Four-sided values are written left, right, top, bottom.
 */
#include "engine/graphics/ui/ui_component.h"

#include <gtest/gtest.h>

#include "engine/graphics/ui/ui_error.h"
#include "engine/graphics/ui/ui_test_support.h"
#include "engine/platform/surface_ops.h"

namespace qv::ui_framework {
namespace {

using engine::Size;
using test::sized;

constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kWhite{255, 255, 255, 255};
// An untouched pixel reads as this value, so the tests use it for overflow room, for disabled
// boxes and for coordinates outside a picture.
constexpr Color4 kClear{0, 0, 0, 0};

Surface solid(int w, int h, Color4 colour) {
  Surface s = engine::create_surface({w, h}, true);
  engine::fill(s, colour);
  return s;
}

std::shared_ptr<UIComponent> filled(const std::string& name, int w, int h, Color4 colour) {
  auto c = sized(name, w, h);
  c->set_bg_color(colour);
  return c;
}

TEST(UIComponentSizeTest, SizesFollowTheParentInnerSizePaddingAndMaxima) {
  // With no parent and no size of its own, a component fills the 240 x 160 window.
  UIComponent lone("lone");
  EXPECT_EQ(lone.size(), (Size{240, 160}));
  EXPECT_TRUE(lone.is_root());

  UIComponent padded("padded");
  padded.set_size(100, 50);
  padded.set_padding(10, 10, 0, 0);
  // An unset size means the whole inner size of the parent: 100 - 10 - 10 = 80 wide, and the full
  // 50 high because there is no vertical padding.
  UIComponent inside("inside", &padded);
  EXPECT_FALSE(inside.is_root());
  EXPECT_EQ(inside.size(), (Size{80, 50}));

  UIComponent wide("wide");
  wide.set_size(200, 100);
  auto half = std::make_shared<UIComponent>("half");
  wide.add_child(half);
  half->set_size("50%", 30);
  EXPECT_EQ(half->tsize(), (Size{100, 30}));
  // The maximum limits size() but not tsize(). The hidden 30 - 20 = 10 rows are the scroll range,
  // which is why a scroll of "100%" below gives 10 and not 30.
  half->set_max_height(20);
  EXPECT_EQ(half->tsize(), (Size{100, 30}));
  EXPECT_EQ(half->size(), (Size{100, 20}));
  half->set_scroll(0, "100%");
  EXPECT_EQ(half->scroll(), (Point{0, 10}));

  // Percent paddings refer to the component's own true size; the inner size
  // is the visible size less them.
  half->set_padding("10%", 0, "10%", 0);
  // The top padding is 10% of the true height 30, so 3; the visible height 20 would give 2. The
  // inner size is then 100 - 10 = 90 by 20 - 3 = 17.
  EXPECT_EQ(half->padding(), (Sides{10, 0, 3, 0}));
  EXPECT_EQ(half->isize(), (Size{90, 17}));

  // A parent's new size reaches its children.
  wide.set_width(120);
  // The width is still stored as 50%, so it resolves again to half of 120 with no write to the
  // child.
  EXPECT_EQ(half->width(), 60);
}

TEST(UIComponentSizeTest, ScrollIsClampedToTheTrueSize) {
  auto c = sized("c", 100, 30);
  c->set_max_height(20);
  // MetricInput lets pixel numbers and percent texts share one table. Percentages refer to the
  // scroll range, so "50%" is half of 30 - 20 and gives 5, while the clamp itself runs from 0 to
  // the true height 30.
  struct Case {
    MetricInput y;
    int expected;
  };
  // Past the scrollable range (10) but within the true height stays as
  // written: the header list scrolls its last rows up through that room.
  const Case cases[] = {{25, 25}, {500, 30}, {-5, 0}, {"50%", 5}};
  for (const Case& k : cases) {
    c->set_scroll(0, k.y);
    EXPECT_EQ(c->scroll().y, k.expected);
  }
}

TEST(UIComponentSizeTest, BaseComponentsAndSurfaceWrappers) {
  auto base = UIComponent::create_base_component(100, 50);
  EXPECT_EQ(base->size(), (Size{100, 50}));
  EXPECT_EQ(base->overflow(), Sides{});
  EXPECT_TRUE(base->is_root());

  // A wrapper takes the surface's size as its maximum too. Pixel (6, 4) is the last one of a 7 x 5
  // surface, so reading it shows that nothing was cut off or shifted.
  auto wrapper = UIComponent::from_existing_surf(solid(7, 5, kRed));
  EXPECT_EQ(wrapper->size(), (Size{7, 5}));
  EXPECT_EQ(wrapper->max_width(), 7);
  EXPECT_EQ(wrapper->max_height(), 5);
  EXPECT_EQ(wrapper->to_surf().get_at(6, 4), kRed);
}

TEST(UIComponentWriteTest, EqualWritesAreIgnoredAgainstTheCachedPixels) {
  UIComponent parent("parent");
  parent.set_size(200, 100);
  auto child = std::make_shared<UIComponent>("child");
  parent.add_child(child);
  child->set_size("50%", "50%");
  parent.to_surf();
  // One draw for the parent and one for the child. The later totals build on this 2, so the test
  // stops here if it is wrong.
  ASSERT_EQ(parent._total_to_surfs(), 2);

  // Half of 200 is already 100, so this write is dropped as a whole and the stored length stays a
  // percentage. The child therefore keeps following its parent, although the caller passed pixels.
  child->set_width(100);  // the cached width already: ignored
  child->set_size("50%", "50%");  // the stored lengths already: ignored
  child->set_margin(0, 0, 0, 0);
  child->set_opacity(1);
  EXPECT_EQ(child->props().size.x, UIMetric::percent(50));
  EXPECT_FALSE(parent.should_redraw());
  parent.to_surf();
  EXPECT_EQ(parent._total_to_surfs(), 2);

  // One pixel more than the cached width is a real change: the percentage is replaced by pixels,
  // and both child and parent draw again, taking the total from 2 to 4.
  child->set_width(101);
  EXPECT_EQ(child->props().size.x, UIMetric::pixels(101));
  parent.to_surf();
  EXPECT_EQ(parent._total_to_surfs(), 4);
}

TEST(UIComponentWriteTest, EachWriteMarksWhatItsTableRowSays) {
  // SELF is for writes that change the component's own picture, PARENT for those that change how
  // it is placed or cut inside its parent. Only the component's own flag is meant: a marked child
  // does not set marked_for_redraw() on its parent.
  enum class Marked { NOBODY, SELF, PARENT };
  struct Case {
    const char* label;
    std::function<void(UIComponent&)> write;
    Marked marked;
  };
  const Case cases[] = {
      {"size", [](UIComponent& c) { c.set_size(30, 30); }, Marked::SELF},
      {"height", [](UIComponent& c) { c.set_height(11); }, Marked::SELF},
      {"max_width", [](UIComponent& c) { c.set_max_width(5); }, Marked::SELF},
      {"padding", [](UIComponent& c) { c.set_padding(1, 1, 1, 1); }, Marked::SELF},
      {"overflow", [](UIComponent& c) { c.set_overflow(1, 1, 1, 1); }, Marked::SELF},
      {"margin", [](UIComponent& c) { c.set_margin(1, 1, 1, 1); }, Marked::PARENT},
      {"offset", [](UIComponent& c) { c.set_offset(5, 5); }, Marked::PARENT},
      {"scroll", [](UIComponent& c) { c.set_scroll(0, 2); }, Marked::PARENT},
      {"h_alignment", [](UIComponent& c) { c.set_h_alignment(HAlignment::RIGHT); }, Marked::NOBODY},
      {"v_alignment", [](UIComponent& c) { c.set_v_alignment(VAlignment::BOTTOM); }, Marked::NOBODY},
      {"opacity", [](UIComponent& c) { c.set_opacity(0.5); }, Marked::SELF},
      {"bg_color", [](UIComponent& c) { c.set_bg_color(kRed); }, Marked::SELF},
      {"layout", [](UIComponent& c) { c.set_layout(UILayoutType::LIST); }, Marked::SELF},
  };
  for (const Case& k : cases) {
    // Each row gets a new pair, so a mark or value left by one write cannot affect the next.
    // Drawing the parent first clears the marks that building the pair has set.
    UIComponent parent("parent");
    auto child = sized("child", 20, 10);
    parent.add_child(child);
    parent.to_surf();
    ASSERT_FALSE(parent.marked_for_redraw());
    k.write(*child);
    EXPECT_EQ(child->marked_for_redraw(), k.marked == Marked::SELF) << k.label;
    EXPECT_EQ(parent.marked_for_redraw(), k.marked == Marked::PARENT) << k.label;
  }
}

TEST(UIComponentWriteTest, OffsetAndOverflowPercentagesReferToTheParentInnerSize) {
  UIComponent parent("parent");
  parent.set_size(100, 60);
  parent.set_padding(10, 10, 5, 5);
  auto child = std::make_shared<UIComponent>("child");
  parent.add_child(child);
  child->set_offset("50%", "10%");
  child->set_overflow("10%", 0, "10%", 0);
  child->set_margin("5%", 0, "20%", 0);
  // The parent's inner size is 100 - 20 = 80 by 60 - 10 = 50. Horizontal values use the 80 and
  // vertical ones the 50: the offset is 40 and 5, the left overflow 8, the top overflow 5, and the
  // margins 4 and 10.
  EXPECT_EQ(child->offset(), (Point{40, 5}));
  EXPECT_EQ(child->overflow(), (Sides{8, 0, 5, 0}));
  EXPECT_EQ(child->margin(), (Sides{4, 0, 10, 0}));
}

TEST(UIComponentDrawTest, PictureHoldsBackgroundChildrenAndManualSurfacesInOrder) {
  UIComponent parent("parent");
  parent.set_size(20, 10);
  parent.set_overflow(2, 2, 1, 1);
  parent.set_bg_color(kRed);
  auto child = filled("child", 4, 4, kWhite);
  child->set_offset(5, 3);
  child->set_overflow(1, 0, 0, 0);  // drawn one pixel further left
  parent.add_child(child);
  parent.add_surf(solid(1, 1, kBlue), {0, 0}, 1, "marks");
  parent.add_surf(solid(1, 1, kGreen), {1, 0}, -1, "marks");
  // The higher z is added first on purpose: if surfaces were drawn in the order of adding, blue
  // would end up on top at this spot.
  parent.add_surf(solid(1, 1, kGreen), {15, 5}, 2, "keep");
  parent.add_surf(solid(1, 1, kBlue), {15, 5}, 1, "keep");

  Surface picture = parent.to_surf();
  // Overflow adds 2 + 2 columns and 1 + 1 rows to the 20 x 10 box, so the box itself starts at (2,
  // 1) in the picture. The sums in the checks below add that origin to positions inside the box.
  EXPECT_EQ(picture.get_size(), (Size{24, 12}));
  EXPECT_EQ(picture.get_at(0, 0), kClear);  // overflow room
  EXPECT_EQ(picture.get_at(2, 1), kBlue);   // manual surface over the background
  EXPECT_EQ(picture.get_at(3, 1), kGreen);  // under the children, over the background
  EXPECT_EQ(picture.get_at(4, 1), kRed);
  EXPECT_EQ(picture.get_at(2 + 5 - 1, 1 + 3), kRed);  // the child's empty overflow room
  EXPECT_EQ(picture.get_at(2 + 5, 1 + 3), kWhite);
  EXPECT_EQ(picture.get_at(2 + 15, 1 + 5), kGreen);  // higher z drawn last

  // Both surfaces named "marks" go with one call, whatever their z, and the two named "keep" stay.
  parent.remove_surf("marks");
  picture = parent.to_surf();
  EXPECT_EQ(picture.get_at(2, 1), kRed);
  EXPECT_EQ(picture.get_at(3, 1), kRed);
  EXPECT_EQ(parent.manual_surfaces().size(), 2u);
}

TEST(UIComponentDrawTest, BackgroundImageIsPlacedByItsAlignment) {
  struct Case {
    HAlignment h;
    VAlignment v;
    Point top_left;
  };
  // 10 x 10 box with 2 pixels of overflow on every side: a 14 x 14 picture.
  const Case cases[] = {
      {HAlignment::CENTER, VAlignment::CENTER, {5, 5}},
      {HAlignment::LEFT, VAlignment::TOP, {0, 0}},
      {HAlignment::RIGHT, VAlignment::BOTTOM, {10, 10}},
  };
  // Alignment works on the whole 14 x 14 picture, overflow included: centred is (14 - 4) / 2 = 5
  // and right or bottom is 14 - 4 = 10. In the corner cases one of the probes just outside the
  // image falls outside the picture as well, at (-1, -1) or (14, 14), and must also read as clear.
  for (const Case& k : cases) {
    auto c = sized("c", 10, 10);
    c->set_overflow(2, 2, 2, 2);
    c->set_bg_color(kRed);  // not used under an image
    c->set_background(solid(4, 4, kBlue));
    c->set_bg_align(k.h, k.v);
    const Surface picture = c->to_surf();
    EXPECT_EQ(picture.get_at(k.top_left.x, k.top_left.y), kBlue);
    EXPECT_EQ(picture.get_at(k.top_left.x + 3, k.top_left.y + 3), kBlue);
    EXPECT_EQ(picture.get_at(k.top_left.x + 4, k.top_left.y + 4), kClear);
    EXPECT_EQ(picture.get_at(k.top_left.x - 1, k.top_left.y - 1), kClear);
  }
}

TEST(UIComponentDrawTest, TheScrolledWindowIsCutFromThePicture) {
  auto c = sized("c", 10, 30);
  c->set_max_height(20);
  c->add_surf(solid(10, 1, kBlue), {0, 10});
  c->add_surf(solid(10, 1, kGreen), {0, 29});
  c->set_scroll(0, "100%");
  // Scrolled by 10, the window shows rows 10 to 29, so the two marked rows become its first and
  // last. Passing true to to_surf() skips the cut and gives all 30 rows.
  Surface window = c->to_surf();
  EXPECT_EQ(window.get_size(), (Size{10, 20}));
  EXPECT_EQ(window.get_at(0, 0), kBlue);
  EXPECT_EQ(window.get_at(0, 19), kGreen);
  EXPECT_EQ(c->to_surf(true).get_size(), (Size{10, 30}));

  // Scrolled past the range, the window shrinks to what is left.
  c->set_scroll(0, 25);
  // From row 25 only 30 - 25 = 5 rows are left.
  EXPECT_EQ(c->to_surf().get_size(), (Size{10, 5}));
}

TEST(UIComponentDrawTest, OpacityScalesTheAlphaOfThePicture) {
  auto c = filled("c", 4, 4, kRed);
  c->set_opacity(0.5);
  // Half of 255 is 127.5, which comes out as 128; the colour channels stay as they were.
  EXPECT_EQ(c->to_surf().get_at(1, 1), (Color4{255, 0, 0, 128}));
  c->set_opacity(0);
  EXPECT_EQ(c->to_surf().get_at(1, 1).a, 0);
}

TEST(UIComponentDrawTest, DisabledComponentsGiveATransparentBoxOfTheirVisibleSize) {
  auto c = filled("c", 30, 20, kRed);
  c->set_overflow(3, 3, 3, 3);
  c->disable();
  // The box leaves out the overflow, so it is 30 x 20 and not 36 x 26. No draw is counted, and the
  // component is not left marked.
  const Surface picture = c->to_surf();
  EXPECT_EQ(picture.get_size(), (Size{30, 20}));
  EXPECT_EQ(picture.get_at(5, 5), kClear);
  EXPECT_FALSE(c->marked_for_redraw());
  EXPECT_EQ(c->_total_to_surfs(), 0);
}

TEST(UIComponentDrawTest, OnlyChangedBranchesDrawAgainAndCallersGetCopies) {
  UIComponent root("root");
  root.set_bg_color(kRed);
  auto left = filled("left", 10, 10, kWhite);
  auto right = filled("right", 10, 10, kWhite);
  right->set_offset(20, 0);
  root.add_child(left);
  root.add_child(right);

  Surface first = root.to_surf();
  EXPECT_EQ(root._total_to_surfs(), 3);
  engine::fill(first, kGreen);  // scribbling on the copy changes nothing kept
  Surface second = root.to_surf();
  EXPECT_EQ(root._total_to_surfs(), 3);
  EXPECT_EQ(second.get_at(0, 0), kWhite);
  EXPECT_EQ(second.get_at(15, 0), kRed);

  // Only the changed child and the root above it draw again. The root's total grows by these two,
  // from 3 to 5, while the right child's cached picture is used once more.
  left->set_bg_color(kBlue);
  root.to_surf();
  EXPECT_EQ(left->_total_to_surfs(), 2);
  EXPECT_EQ(right->_total_to_surfs(), 1);
  EXPECT_EQ(root._total_to_surfs(), 5);

  // Disabling a child draws its parent again without it; then the disabled
  // child's changes do not.
  right->disable();
  EXPECT_EQ(root.to_surf().get_at(20, 0), kRed);
  right->set_bg_color(kBlue);
  EXPECT_FALSE(root.should_redraw());
}

TEST(UIComponentTreeTest, ChildrenAreFoundByNameAndAddingMarksByResizeMode) {
  UIComponent root("root");
  root.to_surf();
  root.add_child(nullptr);  // refused
  EXPECT_TRUE(root.children().empty());
  EXPECT_FALSE(root.marked_for_redraw());

  auto a = sized("a", 1, 1);
  root.add_child(a);
  EXPECT_TRUE(root.marked_for_redraw());
  EXPECT_FALSE(a->is_root());
  EXPECT_EQ(a->parent(), &root);
  // Names need not be unique. Lookup and removal both take the earliest match, so after one
  // removal the 2 x 2 child answers to "a".
  root.add_child(sized("a", 2, 2));
  EXPECT_TRUE(root.has_child("a"));
  EXPECT_EQ(root.get_child("a"), a);
  EXPECT_EQ(root.get_child("b"), nullptr);

  root.to_surf();
  // Removing a child sets no mark on the parent, unlike adding one in the default resize mode. In
  // MANUAL mode adding sets none either.
  EXPECT_TRUE(root.remove_child("a"));
  EXPECT_FALSE(root.marked_for_redraw());
  EXPECT_EQ(root.get_child("a")->width(), 2);
  EXPECT_FALSE(root.remove_child("b"));

  root.set_resize_mode(ResizeMode::MANUAL);
  root.to_surf();
  root.add_child(sized("c", 1, 1));
  EXPECT_FALSE(root.marked_for_redraw());
}

TEST(UIComponentTreeTest, FreezingFoldsTheSubtreeIntoOnePicture) {
  UIComponent root("root");
  root.set_size(40, 20);
  root.set_overflow(1, 1, 1, 1);
  auto child = filled("child", 10, 10, kWhite);
  child->set_offset(4, 2);
  root.add_child(child);
  const Surface before = root.to_surf();

  root.freeze();
  EXPECT_TRUE(root.is_frozen());
  ASSERT_EQ(root.children().size(), 1u);
  EXPECT_NE(root.children()[0], child);
  child->set_bg_color(kBlue);  // outside the tree while frozen
  const Surface frozen = root.to_surf();
  EXPECT_EQ(frozen.get_size(), before.get_size());
  for (int y = 0; y < before.get_height(); ++y)
    for (int x = 0; x < before.get_width(); ++x) ASSERT_EQ(frozen.get_at(x, y), before.get_at(x, y));

  root.unfreeze();
  EXPECT_FALSE(root.is_frozen());
  EXPECT_EQ(root.children()[0], child);
  try {
    root.unfreeze();
    FAIL() << "unfreezing twice must fail";
  } catch (const UIError& e) {
    EXPECT_STREQ(e.what(), "attempting to unfreeze component root without having frozen");
  }

  root.freeze();
  // A frozen component is expected to hold exactly one child, so a second one makes unfreeze()
  // throw. The component stays frozen after that, and unfreeze(true) can still restore the
  // original children, dropping the late one.
  root.add_child(sized("late", 1, 1));
  try {
    root.unfreeze();
    FAIL() << "a child added while frozen must stop unfreeze";
  } catch (const UIError& e) {
    EXPECT_STREQ(e.what(), "attempting to unfreeze component root, but more than one child was detected!");
  }
  root.unfreeze(true);
  EXPECT_EQ(root.children().size(), 1u);
  EXPECT_EQ(root.children()[0], child);
}

TEST(UIComponentTreeTest, ChildrenOutliveTheirParentSafely) {
  // The inner scope destroys the parent while this shared pointer keeps the child alive. The
  // child's link to its parent must be cleared by then, since the width below would otherwise be
  // measured through a dangling pointer.
  auto child = sized("child", 10, 10);
  {
    UIComponent parent("parent");
    parent.add_child(child);
  }
  EXPECT_EQ(child->parent(), nullptr);
  child->set_width("50%");  // measured against the window now
  EXPECT_EQ(child->width(), 120);
}

}  // namespace
}  // namespace qv::ui_framework
