// The self-timed widgets: damage digits, the skill pop-up, scroll arrows
// and bar, the logo, the money pop-up, the mouse edge hints and the groove.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/map_view_interfaces.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/widgets/damage_number.h"
#include "engine/graphics/widgets/groove.h"
#include "engine/graphics/widgets/logo.h"
#include "engine/graphics/widgets/mouse_indicator.h"
#include "engine/graphics/widgets/pop_up_display.h"
#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/graphics/widgets/skill_icon.h"
#include "engine/graphics/widgets/widget_fixture.h"

namespace qv::widgets {
namespace {

using test::WidgetTest;

constexpr engine::Color kWidgetRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kGrey{90, 90, 90, 255};

// The fixture's SetUp sets the clock to the same 10000. Widgets made before a test first calls
// at() therefore start at kStart too.
constexpr std::int64_t kStart = 10000;

TEST_F(WidgetTest, DamageDigitsStartInTurnAndAllVanishAt1200) {
  add_sprite("damage_numbers_red", solid(160, 16, kWidgetRed));
  std::vector<DamageNumber> digits;
  for (int idx = 0; idx < 3; ++idx) digits.emplace_back(idx + 1, idx, 3, std::any(true), "red");
  for (int idx = 0; idx < 3; ++idx) {
    // Digit idx waits 50 * (idx + 1) ms, so the three start after 50, 100 and 150 ms. The limit is
    // exclusive: the last digit is still waiting at 150 and bounces at 151.
    const std::int64_t starts = 50 * (idx + 1);
    at(kStart + starts);
    digits[static_cast<std::size_t>(idx)].update();
    EXPECT_EQ(digits[static_cast<std::size_t>(idx)].state(), DamageNumber::WAITING) << idx;
    EXPECT_FALSE(digits[static_cast<std::size_t>(idx)].image());
    at(kStart + starts + 1);
    digits[static_cast<std::size_t>(idx)].update();
    EXPECT_EQ(digits[static_cast<std::size_t>(idx)].state(), DamageNumber::BOUNCING) << idx;
  }
  // The end is measured from the common creation time, not from each digit's own start. It is
  // exclusive as well: 1200 is not done, 1201 is.
  at(kStart + 1200);
  for (DamageNumber& d : digits) {
    d.update();
    EXPECT_FALSE(d.done());
  }
  at(kStart + 1201);
  for (DamageNumber& d : digits) {
    d.update();
    EXPECT_TRUE(d.done());
  }
}

TEST_F(WidgetTest, DamageDigitsCentreTheNumberOnThePoint) {
  // A solid sheet leaves no transparent pixels around a digit, so the left and top of the drawn
  // box are the exact place where the digit was put.
  add_sprite("damage_numbers_small_red", solid(160, 16, kWidgetRed));
  add_sprite("damage_numbers_yellow", solid(160, 16, kYellow));
  StillCamera still;
  struct MovedCamera final : MapCamera {
    void update() override {}
    double get_x() const override { return 2.5; }
    double get_y() const override { return 1; }
  } moved;
  struct Case {
    std::string colour;
    int idx, length;
    const MapCamera* camera;
    engine::Point expected;  // before the bounce offset
  };
  // Without a camera the number is centred on the draw point (100, 50). The second of two yellow
  // digits starts at 100 - 14 for half the number, plus 14 for the digit before it. With a camera
  // the map position (5, 3) decides and the draw point has no effect: the still camera gives 5 *
  // 16 + 4 - 4 = 80 and 3 * 16 = 48.
  const std::vector<Case> cases = {
      {"small_red", 0, 1, nullptr, {96, 50}},
      {"yellow", 1, 2, nullptr, {100 - 14 + 14, 50}},
      {"small_red", 0, 1, &moved, {40, 32}},  // ((5 - 2.5) * 16 + 4) - 4, (3 - 1) * 16
      {"small_red", 0, 1, &still, {80, 48}},
  };
  for (const Case& c : cases) {
    at(kStart);
    std::unique_ptr<DamageNumber> digit;
    if (c.camera)
      digit = std::make_unique<MovementDamageNumber>(4, c.idx, c.length, std::any(), c.colour, Point{5, 3}, *c.camera);
    else
      digit = std::make_unique<DamageNumber>(4, c.idx, c.length, std::any(), c.colour);
    at(kStart + 250);  // bouncing, opaque
    digit->update();
    Surface picture = canvas();
    digit->draw(picture, {100, 50});
    const engine::Rect box = drawn_box(picture);
    EXPECT_EQ(box.x, c.expected.x) << c.colour << " " << c.idx;
    // The bounce height is subtracted before the cast, because rounding the two parts separately
    // could miss the drawn row by a pixel.
    EXPECT_EQ(box.y, static_cast<int>(c.expected.y - digit->top_pos())) << c.colour << " " << c.idx;
  }
}

TEST_F(WidgetTest, SkillPopUpWithoutIconIsOneLineHighAndEndsAfterItsTimes) {
  at(kStart);
  SkillIcon popup(SkillLabel{"Vantage", "", {}}, true);
  EXPECT_EQ(popup.picture().get_height(), 16);
  EXPECT_EQ(popup.picture().get_width(), text_width("text", "Vantage") + 22);
  struct Case {
    std::int64_t t;
    SkillIcon::Phase phase;
    bool done;
  };
  // One pop-up passes through all the cases, so their times must rise. Its last phase is still OUT
  // when done() turns true; the end is a flag and not a phase of its own.
  for (const Case& c : {Case{100, SkillIcon::Phase::IN, false}, Case{401, SkillIcon::Phase::HOLD, false},
                        Case{1101, SkillIcon::Phase::OUT, false}, Case{1251, SkillIcon::Phase::OUT, true}}) {
    at(kStart + c.t);
    popup.update();
    EXPECT_EQ(popup.state(), c.phase) << c.t;
    EXPECT_EQ(popup.done(), c.done) << c.t;
  }
}

TEST_F(WidgetTest, PulsedArrowKicksOutwardForNineteenDraws) {
  add_sprite("scroll_arrows", solid(14, 48, kCyan));
  add_sprite("page_arrows", solid(48, 14, kCyan));
  struct Case {
    ArrowDirection direction;
    int engine::Rect::*axis;
    int sign;
  };
  // The member pointer picks the coordinate the arrow moves along, and the sign turns outward
  // movement positive. An UP arrow drawn at y = 46 gives -1 * (46 - 50) = 4, so one list of kicks
  // serves all four directions.
  for (const Case& c : {Case{ArrowDirection::UP, &engine::Rect::y, -1}, Case{ArrowDirection::DOWN, &engine::Rect::y, 1},
                        Case{ArrowDirection::LEFT, &engine::Rect::x, -1},
                        Case{ArrowDirection::RIGHT, &engine::Rect::x, 1}}) {
    ScrollArrow arrow(c.direction, {50, 50});
    arrow.pulse();
    std::vector<int> kicks;
    for (int draw = 0; draw < 21; ++draw) {
      // Each draw needs a fresh canvas, or the box would also take in the earlier positions. The
      // clock is not moved in this loop: the kick fades by the number of draws.
      Surface picture = canvas();
      arrow.draw(picture);
      kicks.push_back(c.sign * (drawn_box(picture).*c.axis - 50));
    }
    EXPECT_EQ(kicks, (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 1, 1, 0, 0}));
  }
}

class ScrollBarTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The first four rows are one-pixel slices: top cap, empty track, bottom cap and filled part,
    // in that order. Giving each its own colour lets the tests read the layout of the bar from one
    // column of pixels.
    Surface bar = canvas(16, 40);
    engine::fill(bar, kWidgetRed, engine::Rect{0, 0, 7, 1});
    engine::fill(bar, kGreen, engine::Rect{0, 1, 7, 1});
    engine::fill(bar, kBlue, engine::Rect{0, 2, 7, 1});
    engine::fill(bar, kYellow, engine::Rect{0, 3, 7, 1});
    engine::fill(bar, kCyan, engine::Rect{0, 4, 8, 36});     // down arrows
    engine::fill(bar, kMagenta, engine::Rect{8, 4, 8, 36});  // up arrows
    add_sprite("scroll_bar", bar);
  }
  static bool has(const Surface& s, engine::Color colour) {
    for (int y = 0; y < s.get_height(); ++y)
      for (int x = 0; x < s.get_width(); ++x)
        if (s.get_at(x, y) == colour) return true;
    return false;
  }
};

TEST_F(ScrollBarTest, BarFillsTheShownPartWithArrowsWhereRowsLie) {
  ScrollBar bar;
  Surface picture = canvas();
  // The last three arguments are the first shown row, the rows shown and the rows in total.
  // Showing 5 of 10 from row 0 fills the upper half of the track: 31 of its 61 pixel rows are
  // yellow and 30 green.
  bar.draw(picture, {100, 10}, 0, 5, 10);
  const int x = 91, y = 22;  // h = 5 * 16 - 20 = 60
  EXPECT_EQ(picture.get_at(x + 3, y), kWidgetRed);
  for (int row = y + 1; row <= y + 31; ++row) EXPECT_EQ(picture.get_at(x + 3, row), kYellow) << row;
  for (int row = y + 32; row <= y + 61; ++row) EXPECT_EQ(picture.get_at(x + 3, row), kGreen) << row;
  EXPECT_EQ(picture.get_at(x + 3, y + 62), kBlue);
  // Nothing lies above row 0, so there is no up arrow. The down arrow appears because 0 + 5 is
  // less than 10.
  EXPECT_FALSE(has(picture, kMagenta));
  EXPECT_EQ(picture.get_at(x, y + 64), kCyan);

  Surface middle = canvas();
  bar.draw(middle, {100, 10}, 3, 5, 10);
  EXPECT_TRUE(has(middle, kMagenta));
  EXPECT_TRUE(has(middle, kCyan));

  Surface last = canvas();
  // Here 5 + 5 reaches the total of 10, so no row lies below and only the up arrow remains.
  bar.draw(last, {100, 10}, 5, 5, 10);
  EXPECT_TRUE(has(last, kMagenta));
  EXPECT_FALSE(has(last, kCyan));

  // A list without rows draws nothing.
  Surface empty = canvas();
  bar.draw(empty, {100, 10}, 0, 5, 0);
  EXPECT_EQ(drawn_box(empty).w, 0);
}

TEST_F(WidgetTest, LogoRunsItsStepsForwardAndBackWithoutDrift) {
  struct Case {
    int frames;
    std::vector<int> steps;
  };
  // Both end frames are held for two steps. Going back stops at frame 1, since the wrap to the
  // start of the list supplies frame 0. A single frame gives four equal steps.
  for (const Case& c : {Case{8, {0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1}}, Case{1, {0, 0, 0, 0}}}) {
    Surface texture = canvas(12, 10 * c.frames);
    // The red value identifies the frame: frame 3 is filled with 70. The added 10 keeps frame 0
    // apart from black, and the largest value, 150, fits in a byte.
    for (int f = 0; f < c.frames; ++f)
      engine::fill(texture, {static_cast<std::uint8_t>(20 * f + 10), 0, 0, 255}, engine::Rect{0, 10 * f, 12, 10});
    at(kStart);
    Logo logo(texture, {50, 50}, c.frames);
    EXPECT_EQ(logo.steps(), c.steps);
    // Counter readings every 16 ms: one full cycle takes 16 steps of 64 ms.
    std::vector<int> counters;
    for (std::int64_t t = 16; t <= 3000; t += 16) {
      at(kStart + t);
      logo.update();
      counters.push_back(logo.counter());
      EXPECT_EQ(logo.draw_image().get_size(), (engine::Size{12, 10}));
      EXPECT_EQ(logo.draw_image().get_at(0, 0).r, 20 * logo.frame() + 10);
    }
    // Over [1000, 2024) the counter changes 16 times and ends where it began.
    const std::size_t from = 1000 / 16 - 1, to = from + 1024 / 16;
    int changes = 0;
    for (std::size_t i = from + 1; i <= to; ++i) changes += counters[i] != counters[i - 1];
    EXPECT_EQ(changes, 16) << c.frames;
    EXPECT_EQ(counters[to], counters[from]) << c.frames;
  }

  // Switching squashes the logo away, then grows the new one to full height.
  at(kStart);
  Logo logo(canvas(12, 80), {50, 50});
  logo.switch_image(canvas(20, 96));
  int updates = 0;
  // Requiring one update makes the loop run even if the state reads IDLE right after the switch.
  // The limit of 100 turns a logo that never settles into a failed check instead of a hang.
  while (!(logo.state() == Logo::Phase::IDLE && updates > 0) && updates < 100) {
    at(kStart + 16 * ++updates);
    logo.update();
  }
  // Each image has 8 frames, so their heights are 80 / 8 = 10 and 96 / 8 = 12. The squash goes 7,
  // 4, 1, 0 and the growth 3, 6, 9, 12.
  EXPECT_EQ(updates, 4 + 4);  // 10 -> 0 in 3s, then 0 -> 12
  EXPECT_EQ(logo.draw_image().get_size(), (engine::Size{20, 12}));
}

TEST_F(WidgetTest, PopUpShowsSignedAmountsInTheirColoursForSixtyDraws) {
  struct Case {
    std::int64_t amount;
    std::string text, font;
  };
  // Zero counts as a gain: it gets a plus sign and the green font.
  for (const Case& c : {Case{0, "+0", "text-green"}, Case{-50, "-50", "text-red"}, Case{120, "+120", "text-green"}}) {
    PopUpDisplay popup({200, 40});
    popup.start(c.amount);
    EXPECT_EQ(popup.width(), text_width(c.font, c.text) + 8) << c.text;
    Surface expected = canvas();
    // The pop-up's width includes 8 pixels beside the text, so the text starts at 200 minus its
    // own width and ends at x = 200, whatever the amount.
    render_text(expected, {c.font}, {c.text}, {""}, {200 - popup.width() + 8, 40});

    int arriving = 0, steady = 0, fading = 0;
    for (int draw = 0; draw < 70; ++draw) {
      Surface picture = canvas();
      popup.draw(picture);
      const engine::Rect box = drawn_box(picture);
      if (box.w == 0) continue;
      // A draw equal to the reference is steady. Of the others, one that sits lower is still
      // rising into place, and one at the right height differs only in its opacity. Blank draws
      // were left out above, which covers the transparent last step and the 10 draws after the
      // end.
      if (test::same_pixels(picture, expected))
        ++steady;
      else if (box.y > drawn_box(expected).y)
        ++arriving;
      else
        ++fading;
    }
    EXPECT_EQ(arriving, 19) << c.text;
    EXPECT_EQ(steady, 21) << c.text;
    EXPECT_EQ(fading, 19) << c.text;  // the last of 20 is wholly transparent
  }
  PopUpDisplay text_popup({200, 40});
  text_popup.start(std::string("Sold"));
  EXPECT_EQ(text_popup.width(), text_width("text-blue", "Sold") + 8);
}

TEST_F(WidgetTest, MouseNearAnEdgeShowsThatEdgesArrowOnly) {
  add_sprite("mouse_indicator_right", solid(8, 16, kGrey));
  add_sprite("mouse_indicator_top", solid(16, 8, kGrey));
  MouseIndicator indicator;
  struct Case {
    std::optional<engine::Point> mouse;
    engine::Rect arrow;  // w = 0: none
  };
  // The point (5, 5) is near both the left and the top edge, and only the side arrow appears. The
  // arrow does not follow the mouse along the edge. Right and bottom arrows lie flush with the
  // border, at 240 - 8 = 232 and 160 - 8 = 152.
  const std::vector<Case> cases = {
      {engine::Point{5, 5}, {0, 0, 8, 16}},     {engine::Point{230, 80}, {232, 0, 8, 16}},
      {engine::Point{100, 10}, {0, 0, 16, 8}},  {engine::Point{100, 150}, {0, 152, 16, 8}},
      {engine::Point{100, 80}, {0, 0, 0, 0}},   {std::nullopt, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The canvas is opaque, so drawn_box would report all of it. The arrow is found below as the
    // box around the pixels that are not black.
    Surface picture = engine::create_surface({240, 160}, false);  // opaque black
    indicator.draw(picture, c.mouse);
    int x0 = 240, y0 = 160, x1 = -1, y1 = -1;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x)
        if (picture.get_at(x, y) != engine::Color{0, 0, 0, 255}) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    const engine::Rect drawn = x1 < 0 ? engine::Rect{0, 0, 0, 0} : engine::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    EXPECT_EQ(drawn, c.arrow) << (c.mouse ? c.mouse->x : -1) << "," << (c.mouse ? c.mouse->y : -1);
  }
}

TEST_F(WidgetTest, GrooveFillsItsFractionOfTheBar) {
  add_sprite("groove_back", solid(5, 5, kGrey));
  add_sprite("groove_fill", solid(1, 3, kWidgetRed));
  struct Case {
    int width;
    double fill;
    int columns;
  };
  // The filled columns are (width - 1) * fill rounded down: 9 * 0.5 = 4.5 gives 4, and 29 * 0.25 =
  // 7.25 gives 7.
  for (const Case& c : {Case{10, 0.5, 4}, Case{10, 1.0, 9}, Case{10, 0.0, 0}, Case{30, 0.25, 7}}) {
    Surface picture = canvas();
    build_groove(picture, {20, 30}, c.width, c.fill);
    int filled = 0;
    for (int x = 0; x < 240; ++x) filled += picture.get_at(x, 31) == kWidgetRed;
    EXPECT_EQ(filled, c.columns) << c.width << " " << c.fill;
    // The back is 2 pixels wider than the given width and is drawn in full even when the fill is
    // 0.
    EXPECT_EQ(drawn_box(picture), (engine::Rect{20, 30, c.width + 2, 5}));
  }
}

}  // namespace
}  // namespace qv::widgets
