/*
 * Compares drawn stats, growth rates and skill icons pixel by pixel with plain font writes at the
 * same point. FakeUnit supplies the numbers, the database decides whether a stat is known, and
 * written() builds the expected picture. The clock matters because some colours pulse: the fixture
 * stops it where the glow adds nothing, and tests that look at the glow set their own time. Whole
 * rows are held against a golden image.
 */
#include "engine/graphics/sprites/stat_drawers.h"

#include <gtest/gtest.h>

#include <map>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/font_fixture.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

using test::same_pixels;

// Answers with the same numbers whatever stat is asked for, so only the database separates "STR"
// from an unknown name. The defaults describe a stat of 0 under a cap of 20, with no bonus and no
// growth.
struct FakeUnit : StatView {
  int value = 0, bonus = 0, subtle = 0, cap = 20, base_growth = 0, growth = 0;
  int get_stat(std::string_view) const override { return value; }
  int stat_bonus(std::string_view) const override { return bonus; }
  int subtle_stat_bonus(std::string_view) const override { return subtle; }
  int get_stat_cap(std::string_view) const override { return cap; }
  int base_growth_rate(std::string_view) const override { return base_growth; }
  int growth_rate(std::string_view) const override { return growth; }
};

// Gives each test a database that is reset first and then holds the single stat "STR", and resets
// it again afterwards so the stat does not leak into other tests.
class StatNumbers : public test::FontTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because set_time() below needs the clock it prepares.
    FontTest::SetUp();
    reset_db();
    StatPrefab strength;
    strength.nid = "STR";
    db().stats.append(strength);
    set_time(1200);  // no glow: the glowing colours are the plain ones
  }
  void TearDown() override {
    reset_db();
    FontTest::TearDown();
  }

  // What plain writes in these fonts give.
  struct Write {
    const char* font;
    std::string text;
    // True ends the text at the point, false starts it there. A number and its bonus can so share
    // one point, the number to its left and the bonus to its right.
    bool right;
  };
  static Surface written(const std::vector<Write>& writes, engine::Point point) {
    Surface surf = canvas();
    for (const Write& w : writes) {
      if (w.right) {
        font(w.font).blit_right(w.text, surf, point);
      } else {
        font(w.font).blit(w.text, surf, point);
      }
    }
    return surf;
  }
};

TEST_F(StatNumbers, UnknownStatWritesDashesInYellow) {
  FakeUnit unit;
  Surface stat = canvas(), growth = canvas();
  // "LCK" was never added to the database, so the unit's numbers are not shown even though
  // FakeUnit would answer for it.
  draw_stat(stat, "LCK", unit, {50, 4});
  draw_growth(growth, "LCK", unit, {50, 4});
  const Surface expected = written({{"text-yellow", "--", true}}, {50, 4});
  EXPECT_TRUE(same_pixels(stat, expected));
  EXPECT_TRUE(same_pixels(growth, expected));
}

TEST_F(StatNumbers, FullStatShowsTheSubtleBonusAsBase) {
  struct Case {
    int value, bonus, subtle, cap;
    std::vector<Write> writes;
  };
  // The subtle bonus moves from the bonus to the base: 12 with bonus 3 and subtle 1 shows 12 + 1 =
  // 13 and 3 - 1 = +2. In the last case 19 + 1 reaches the cap of 20 and turns green, while 1 - 1
  // = 0 leaves no bonus to write.
  const Case cases[] = {
      {20, 2, 0, 20, {{"text-green", "20", true}, {"small-green", "+2", false}}},
      {12, 3, 1, 20, {{"text-blue", "13", true}, {"small-green", "+2", false}}},
      {12, -2, 0, 20, {{"text-blue", "12", true}, {"small-red", "-2", false}}},
      {19, 1, 1, 20, {{"text-green", "20", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FakeUnit unit;
    unit.value = c.value, unit.bonus = c.bonus, unit.subtle = c.subtle, unit.cap = c.cap;
    Surface surf = canvas();
    draw_stat(surf, "STR", unit, {60, 4});
    EXPECT_TRUE(same_pixels(surf, written(c.writes, {60, 4})));
  }
}

TEST_F(StatNumbers, CompactStatColoursTheTotalByItsBonus) {
  struct Case {
    int value, bonus;
    const char* font;
  };
  // The total is written, coloured by the sign of the bonus: 10 - 2 gives a red 8. A value at its
  // cap comes before that rule, so 20 - 3 gives 17 in green although the bonus is negative.
  for (const Case c : {Case{10, 2, "text-green"}, Case{10, -2, "text-red"}, Case{10, 0, "text-blue"},
                       Case{20, -3, "text-green"}}) {
    SCOPED_TRACE(c.bonus);
    FakeUnit unit;
    unit.value = c.value, unit.bonus = c.bonus;
    Surface surf = canvas();
    draw_stat(surf, "STR", unit, {60, 4}, true);
    EXPECT_TRUE(same_pixels(surf, written({{c.font, std::to_string(c.value + c.bonus), true}}, {60, 4})));
  }
}

TEST_F(StatNumbers, GrowthShowsBaseAndBonus) {
  FakeUnit unit;
  // The base rate is the large number and the difference is the small one: 55 - 40 = +15, and
  // later 30 - 40 = -10.
  unit.base_growth = 40, unit.growth = 55;
  Surface surf = canvas();
  draw_growth(surf, "STR", unit, {60, 4});
  EXPECT_TRUE(same_pixels(surf, written({{"text-blue", "40", true}, {"small-green", "+15", false}}, {60, 4})));
  unit.growth = 30;
  // A second canvas is needed, since drawing over the first would leave pixels of "+15" behind.
  Surface lower = canvas();
  draw_growth(lower, "STR", unit, {60, 4});
  EXPECT_TRUE(same_pixels(lower, written({{"text-blue", "40", true}, {"small-red", "-10", false}}, {60, 4})));
}

TEST_F(StatNumbers, GlowPulsesTowardWhite) {
  // The factor is halfway at 0, full at 400 and nothing at 1200, and is full again at 2000, one
  // period of 1600 ms after the first peak.
  EXPECT_DOUBLE_EQ(glow_factor(400), 1.0);
  EXPECT_NEAR(glow_factor(1200), 0.0, 1e-12);
  EXPECT_NEAR(glow_factor(0), 0.5, 1e-12);
  EXPECT_NEAR(glow_factor(2000), 1.0, 1e-12);

  const Font& record = font("text-green").font_info();
  const engine::Color ink = (*record.palette("green"))[0], shadow = (*record.palette("green"))[1];
  set_time(400);
  Surface glowing = canvas();
  draw_glow(glowing, "text-green", "20", {10, 4});
  int white = 0, shadows = 0;
  for (int y = 0; y < glowing.get_height(); ++y) {
    for (int x = 0; x < glowing.get_width(); ++x) {
      const engine::Color c = glowing.get_at(x, y);
      // At full glow the ink has turned completely white, so no pixel may keep it, while the
      // shadow colour stays as it was.
      EXPECT_NE(c, ink);
      white += c == engine::Color{255, 255, 255, 255};
      shadows += c == shadow;
    }
  }
  // An empty canvas would pass the ink check above, so white and shadow pixels must both have been
  // seen.
  EXPECT_GT(white, 0);
  EXPECT_GT(shadows, 0);

  // Asked for another colour, the glow at its dimmest shows that colour.
  set_time(1200);
  Surface red = canvas();
  draw_glow(red, "text-green", "20", {10, 4}, HAlignment::LEFT, "red");
  const engine::Color red_ink = (*record.palette("red"))[0];
  bool found = false;
  // One pixel of the red ink is enough, so both loops stop at the first.
  for (int y = 0; y < red.get_height() && !found; ++y)
    for (int x = 0; x < red.get_width() && !found; ++x) found = red.get_at(x, y) == red_ink;
  EXPECT_TRUE(found);
}

// A row of stats as a unit screen shows them, glowing at its brightest,
// then at its dimmest, then compact.
TEST_F(StatNumbers, GoldenStatRow) {
  Surface s = engine::create_surface({240, 56});
  engine::fill(s, {40, 48, 72, 255});
  struct Stat {
    int value, bonus, subtle, cap;
  };
  // The four cases of the full-stat test, followed by a plain 7 with neither bonus nor cap
  // reached.
  const Stat row[] = {{20, 2, 0, 20}, {12, 3, 1, 20}, {12, -2, 0, 20}, {19, 1, 1, 20}, {7, 0, 0, 20}};
  for (const auto& [time, y, compact] : {std::tuple{400, 2, false}, std::tuple{1200, 20, false}, std::tuple{400, 38, true}}) {
    set_time(time);
    // Numbers end at x, so the first needs room on its left. Steps of 44 put the five stats at 30,
    // 74, 118, 162 and 206, inside the 240 pixels.
    int x = 30;
    for (const Stat& stat : row) {
      FakeUnit unit;
      unit.value = stat.value, unit.bonus = stat.bonus, unit.subtle = stat.subtle, unit.cap = stat.cap;
      draw_stat(s, "STR", unit, {x, y}, compact);
      x += 44;
    }
  }
  EXPECT_GOLDEN(s, "stat_row");
}

TEST_F(StatNumbers, SkillShortTextFollowsItsIcon) {
  resources().load(test::source_dir() / "demo.qvproj", 0, std::vector<std::string>{"icons16"});
  // The last member is a function that supplies the short text, here "3".
  const SkillIconSource charged{{"Skills", {1, 0}}, {}, [] { return std::optional<std::string>("3"); }};
  Surface full = canvas(), expected = canvas(), compact = canvas(), simple = canvas(), icon_only = canvas();
  // The draw must report success before its pixels are compared with the others.
  ASSERT_TRUE(draw_skill(full, charged, {10, 4}, {.compact = false}));
  draw_skill(expected, charged, {10, 4});
  draw_skill(icon_only, charged, {10, 4});
  // Without options the icon is drawn alone, so the text is added by hand 16 pixels to the right
  // of the icon's corner: 10 + 16 = 26.
  font("text-blue").blit("3", expected, {26, 4});
  EXPECT_TRUE(same_pixels(full, expected));
  draw_skill(compact, charged, {10, 4}, {.compact = true});
  draw_skill(simple, charged, {10, 4}, {.compact = false, .simple = true});
  EXPECT_TRUE(same_pixels(compact, icon_only));
  EXPECT_TRUE(same_pixels(simple, icon_only));
  // Guards the comparisons above: if the text were never drawn, all the canvases could match for
  // the wrong reason.
  EXPECT_FALSE(same_pixels(full, icon_only));
}

}  // namespace
}  // namespace qv
