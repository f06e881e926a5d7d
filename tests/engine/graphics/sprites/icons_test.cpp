/*
 * Checks how icons, portraits and chibis are cut from sheets and drawn. The fixture writes small
 * PNG sheets in which the colour of a cell tells its column and row, registers them in the
 * resource catalogs, and adds database records that point at a cell. A lookup then goes from an
 * alias, a record or a reference to a sheet and a cell, and the tests read single pixels to see
 * which cell arrived and where. Lookups that fail give a false picture, and drawing them leaves
 * the background as it was. The last test draws the demo's own sheets and compares the whole
 * picture with a golden image.
 */
#include "engine/graphics/sprites/icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/icon_sheet.h"
#include "data/resources/portrait_prefab.h"
#include "engine/graphics/graphics_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"
#include "utilities/constants.h"

namespace qv {
namespace {

using engine::Color;

constexpr Color kKey{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};
// Background of the test screens. It differs from the cell colours, so a pixel that still has it
// shows that nothing was drawn there or that the colour key let it through.
constexpr Color kIconGrey{60, 60, 60, 255};

// Cell (c, r) of a fixture sheet is red 10 + 40 c, green 10 + 40 r, with
// its bottom-right pixel the colour key.
Color cell_colour(int c, int r) { return {static_cast<std::uint8_t>(10 + 40 * c), static_cast<std::uint8_t>(10 + 40 * r), 7, 255}; }

class IconTest : public test::GraphicsTest {
 protected:
  // The tallest sheet made here has 7 rows, and row 6 gives a green of 250, which still fits a
  // byte. An eighth row or column would wrap and make the colours misleading.
  Surface sheet_picture(int columns, int rows, int cw, int ch) {
    Surface image = engine::create_surface({columns * cw, rows * ch});
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        engine::fill(image, cell_colour(c, r), engine::Rect{c * cw, r * ch, cw, ch});
        // Set after the fill, which would otherwise paint over it. This one pixel lets the tests
        // see whether a drawer respects the colour key.
        image.set_at(c * cw + cw - 1, r * ch + ch - 1, kKey);
      }
    return image;
  }
  // A sheet of 16-pixel icons with its aliases, appended to `catalog`.
  template <typename Catalog>
  void add_sheet(Catalog& catalog, const std::string& nid, int columns, int rows,
                 std::vector<std::pair<std::string, Point>> aliases = {}) {
    // Aliases are restored from data in the form name -> [column, row], counted in cells and not
    // in pixels.
    ValueDict names;
    for (const auto& [name, cell] : aliases) names.entries.emplace_back(Value(name), Value::list({cell.x, cell.y}));
    IconSheet sheet = IconSheet::restore(Value::dict({{"nid", nid}, {"subicon_dict", Value(std::move(names))}}));
    // The cell size comes from the catalog type, so the same helper makes sheets of 16, 32 or 80
    // pixel wide icons.
    const IconSize size = Catalog::icon_size;
    // The path is set before the sheet is moved into the catalog, since the picture is read from
    // that file when an icon is first wanted.
    sheet.full_path = write_png(nid + ".png", sheet_picture(columns, rows, size.width, size.height));
    catalog.append(std::move(sheet));
  }
  void add_portrait(const std::string& nid, int width, int info_offset) {
    PortraitPrefab portrait = PortraitPrefab::restore(Value::dict({{"nid", nid}, {"info_offset", info_offset}}));
    // Portrait sheets are 112 high and are painted in cells of 32 x 16, so a width of 128 gives 4
    // columns and 7 rows. The chibi, cut at (96, 16), therefore starts at cell (3, 1).
    portrait.full_path = write_png("portraits/" + nid + ".png", sheet_picture(width / 32, 112 / 16, 32, 16));
    resources().portraits.append(std::move(portrait));
  }
  // A record of the database catalog with an icon at that cell.
  template <typename Record, typename Catalog>
  static void add_with_icon(Catalog& catalog, const std::string& nid, const std::string& sheet, Point cell) {
    // The other fields keep their defaults; the drawers under test need just the nid and the
    // icon's sheet and cell.
    Record record;
    record.nid = nid;
    record.icon_nid = sheet;
    record.icon_index = cell;
    catalog.append(std::move(record));
  }
  static Surface screen() {
    Surface s = engine::create_surface({240, 160});
    engine::fill(s, kIconGrey);
    return s;
  }
};

TEST_F(IconTest, AliasesAcrossSheets) {
  // Both sheets define "Shared", at different cells: red 50 in the first, red 10 in the second.
  // The colour read back therefore tells which sheet answered.
  add_sheet(resources().icons16, "First", 2, 1, {{"Shared", {1, 0}}, {"Corner", {0, 0}}});
  add_sheet(resources().icons16, "Second", 2, 1, {{"Shared", {0, 0}}});

  const Surface corner = get_icon_by_name("Corner");
  EXPECT_EQ(corner.get_at(0, 0), cell_colour(0, 0)) << "a cell at (0, 0) is found";
  EXPECT_EQ(get_icon_by_name("Shared").get_at(0, 0), cell_colour(0, 0)) << "the later sheet wins";
  EXPECT_EQ(get_icon_by_nid("First", 1, 0).get_at(0, 0), cell_colour(1, 0));
  EXPECT_FALSE(get_icon_by_name("Nobody"));

  EXPECT_EQ(corner.get_size(), (engine::Size{16, 16}));
  // Transparency of a cut icon rests on its colour key, not on alpha, so the key must survive the
  // cut.
  EXPECT_FALSE(corner.has_per_pixel_alpha());
  EXPECT_EQ(corner.get_colorkey(), kKey);
  Surface s = screen();
  EXPECT_TRUE(draw_icon_by_alias(s, "Corner", {100, 50}));
  EXPECT_EQ(s.get_at(100, 50), cell_colour(0, 0));
  // (115, 65) is the icon's last pixel, 15 right of and below (100, 50), where the sheet holds the
  // key.
  EXPECT_EQ(s.get_at(115, 65), kIconGrey) << "the colour key is transparent";
  EXPECT_FALSE(draw_icon_by_alias(s, "Nobody", {0, 0}));
}

TEST_F(IconTest, IconsOfRecords) {
  add_sheet(resources().icons16, "Items", 2, 2);
  // A local type with nothing but these two members is enough for icon_ref, so it is not tied to
  // the database's record types.
  struct Record {
    std::optional<std::string> icon_nid;
    Point icon_index;
  };
  // In order: a valid cell, a record without an icon, a sheet that does not exist, and a cell
  // outside a 2 x 2 sheet. The last finds its sheet, so its result is checked with empty().
  const Record sword{"Items", {1, 1}}, plain{std::nullopt, {0, 0}}, lost{"Nowhere", {0, 0}}, far{"Items", {5, 5}};

  EXPECT_EQ(get_icon(icon_ref(sword)).get_at(3, 3), cell_colour(1, 1));
  EXPECT_FALSE(get_icon(icon_ref(plain)));
  EXPECT_FALSE(get_icon(icon_ref(lost)));
  EXPECT_FALSE(get_icon(std::nullopt));
  EXPECT_TRUE(get_icon(icon_ref(far)).empty()) << "a cell past the sheet is an empty picture";

  Surface s = screen();
  EXPECT_TRUE(draw_item(s, icon_ref(sword), {5, 5}));
  EXPECT_EQ(s.get_at(5, 5), cell_colour(1, 1));
  EXPECT_FALSE(draw_item(s, icon_ref(lost), {5, 5}));
}

TEST_F(IconTest, CooldownSteps) {
  // The step is the fraction times 8, cut to a whole number: 0.99 gives 7.92 and so 7, 0.124 gives
  // 0.992 and so 0. Negative fractions count as 0, and from 1.0 on there is no step, just as
  // without a fraction.
  const std::vector<std::pair<std::optional<double>, std::optional<int>>> cases = {
      {0.5, 4}, {0.0, 0}, {0.99, 7}, {0.124, 0}, {-0.3, 0}, {1.0, std::nullopt}, {1.5, std::nullopt},
      {std::nullopt, std::nullopt}};
  for (const auto& [fraction, step] : cases) EXPECT_EQ(cooldown_step(fraction), step) << fraction.value_or(-99);
}

TEST_F(IconTest, SkillIconWithItsCooldownOverlay) {
  add_sheet(resources().icons16, "Skills", 1, 1);
  // Eight overlay cells of 16 pixels, one per cooldown step, each with its own grey level 32 k +
  // 31: step 0 is 31, step 4 is 159, step 7 is 255. The level found in a drawn pixel thus names
  // the step that was used.
  Surface strip = engine::create_surface({128, 16});
  for (int k = 0; k < 8; ++k) {
    const auto level = static_cast<std::uint8_t>(32 * k + 31);
    engine::fill(strip, {level, level, level, 255}, engine::Rect{16 * k, 0, 16, 16});
  }
  write_png("sprites/icon_cooldown.png", strip);
  // The sprites are reset and loaded after the strip is on disk, so that the drawer picks up this
  // overlay.
  sprites().reset();
  sprites().load_images();

  double fraction = 0.5;
  // The getter refers to the local fraction, so the loop below changes the cooldown by assigning
  // to it, without building a new source.
  const SkillIconSource skill{{"Skills", {0, 0}}, [&fraction]() -> std::optional<double> { return fraction; }};
  struct Case {
    std::string name;
    SkillIconStyle style;
    double fraction;
    Color pixel;   // of the icon
    Color corner;  // over the icon's colour-key corner
  };
  const Color icon = cell_colour(0, 0);
  // Expected colours go through the engine's own blend_mult, band by band, so they share its
  // rounding.
  const auto times = [](Color c, int level) {
    const auto m = [level](std::uint8_t v) { return engine::blend_mult(v, static_cast<std::uint8_t>(level)); };
    return Color{m(c.r), m(c.g), m(c.b), 255};
  };
  // The overlay multiplies whatever is on the screen, so it also darkens the background seen
  // through the icon's key corner. Grey of (10, 10, 7) is 2.98 + 5.87 + 0.798 = 9.648, cut to 9.
  const std::vector<Case> cases = {
      {"half cooled: step 4", {}, 0.5, times(icon, 159), times(kIconGrey, 159)},
      {"just started: step 0", {}, 0.0, times(icon, 31), times(kIconGrey, 31)},
      {"ready: no overlay", {}, 1.0, icon, kIconGrey},
      {"simple: no overlay", {.simple = true}, 0.5, icon, kIconGrey},
      {"grey", {.simple = true, .grey = true}, 0.5, Color{9, 9, 9, 255}, kIconGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fraction = c.fraction;
    Surface s = screen();
    EXPECT_TRUE(draw_skill(s, skill, {16, 16}, c.style));
    EXPECT_EQ(s.get_at(16, 16), c.pixel);
    EXPECT_EQ(s.get_at(31, 31), c.corner) << "the icon's key is transparent";
  }
  Surface s = screen();
  EXPECT_TRUE(draw_skill(s, {{"Skills", {0, 0}}, {}}, {0, 0})) << "a skill without a cooldown getter";
  EXPECT_FALSE(draw_skill(s, {{"Gone", {0, 0}}, {}}, {0, 0}));
}

// The drawers cut an icon once and share it; greying or an icon hook's
// drawing must never reach the kept cut, and a sheet read again is cut
// again.
TEST_F(IconTest, KeptIconsAreCutOnceAndNeverChanged) {
  add_sheet(resources().icons16, "Kept", 2, 1);
  const IconRef ref{"Kept", {1, 0}};
  const Surface kept = get_cached_icon(ref);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(get_cached_icon(ref).same_as(kept)) << "cut once";
  EXPECT_FALSE(get_icon(ref).same_as(kept)) << "get_icon still gives a picture of the caller's own";
  EXPECT_EQ(kept.get_at(0, 0), cell_colour(1, 0));
  EXPECT_EQ(kept.get_colorkey(), get_icon(ref).get_colorkey());

  Surface s = screen();
  // Greying has to work on a copy. The plain draw that follows takes the same reference, so a
  // changed cut would show up at (32, 0).
  draw_skill(s, {ref, {}}, {0, 0}, {.simple = true, .grey = true});
  draw_item(s, ref, {32, 0});
  EXPECT_EQ(s.get_at(32, 0), cell_colour(1, 0)) << "a greyed draw left the kept cut as it was";
  EXPECT_EQ(kept.get_at(0, 0), cell_colour(1, 0));

  // The sheet's file changes and its picture is read again.
  const IconSheet& sheet = *resources().icons16.get("Kept");
  // The new file is written first and the loaded picture dropped second; the next lookup then
  // reads the one-column sheet.
  engine::save_surface(sheet_picture(1, 1, 16, 16), sheet.full_path);
  sheet.image.reset();
  EXPECT_EQ(get_cached_icon(IconRef{"Kept", {0, 0}}).get_at(0, 0), cell_colour(0, 0));
  // This reference was already cut from the old two-column sheet. Were the kept cut still handed
  // out, it would be 16 wide; cut again, column 1 lies outside and the width is 0.
  EXPECT_EQ(get_cached_icon(ref).get_width(), 0) << "the cell is past the new sheet's edge";
  EXPECT_FALSE(get_cached_icon(IconRef{"Gone", {0, 0}}));
}

TEST_F(IconTest, WeaponAndFactionIcons) {
  add_sheet(resources().icons16, "Wexp", 2, 1);
  add_sheet(resources().icons32, "Factions", 2, 1);
  add_with_icon<WeaponType>(db().weapons, "Sword", "Wexp", {1, 0});

  Surface s = screen();
  draw_weapon(s, "Sword", {0, 0});
  EXPECT_EQ(s.get_at(0, 0), cell_colour(1, 0));
  draw_weapon(s, "Sword", {20, 0}, true);
  // 0.298 * 50 + 0.587 * 10 + 0.114 * 7 = 21.568, cut to 21.
  EXPECT_EQ(s.get_at(20, 0), (Color{21, 21, 21, 255})) << "(50, 10, 7) greyed";
  EXPECT_EQ(s.get_at(35, 15), kIconGrey) << "greyed, the key is still transparent";
  Surface untouched = screen();
  // No weapon type "Axe" was added, so the draw does nothing.
  draw_weapon(untouched, "Axe", {0, 0});
  EXPECT_EQ(untouched.get_at(0, 0), kIconGrey);

  // The faction is handed over as an object and needs no place in the database; just its icon is
  // looked up.
  Faction kingdom("Kingdom", "Kingdom");
  kingdom.icon_nid = "Factions";
  kingdom.icon_index = {1, 0};
  draw_faction(s, kingdom, {100, 100});
  // The icon is 32 x 32, so its last pixel, the key, lands on (131, 131). The one above it still
  // has the cell's colour.
  EXPECT_EQ(s.get_at(131, 130), cell_colour(1, 0));
  EXPECT_EQ(s.get_at(131, 131), kIconGrey);
  kingdom.icon_nid = "Missing";
  draw_faction(untouched, kingdom, {0, 0});
  EXPECT_EQ(untouched.get_at(0, 0), kIconGrey);
}

TEST_F(IconTest, PortraitsFallBackToTheClassIcon) {
  add_portrait("Hero", 128, 4);
  add_sheet(resources().icons80, "Classes", 2, 1);
  add_with_icon<Klass>(db().classes, "Lord", "Classes", {1, 0});

  const PortraitPicture hero = get_portrait({"Hero", "Lord"});
  EXPECT_EQ(hero.image.get_size(), (engine::Size{96, 80}));
  EXPECT_EQ(hero.offset, 4);
  // With no portrait of that name the class's icon is used. It is 80 x 72 instead of 96 x 80, and
  // its offset is 0 because info_offset belongs to portraits.
  const PortraitPicture generic = get_portrait({"", "Lord"});
  EXPECT_EQ(generic.image.get_size(), (engine::Size{80, 72}));
  EXPECT_EQ(generic.offset, 0);
  EXPECT_EQ(generic.image.get_at(0, 0), cell_colour(1, 0));
  EXPECT_FALSE(get_portrait({"Nobody", "Nothing"}).image);

  Surface s = screen();
  // The second point gives the lower right end: 200 - 96 = 104 and 150 - 80 = 70. The portrait's
  // size is subtracted even though the class icon drawn here is smaller.
  EXPECT_TRUE(draw_portrait(s, {"", "Lord"}, std::nullopt, engine::Point{200, 150}));
  EXPECT_EQ(s.get_at(104, 70), cell_colour(1, 0)) << "placed 96 and 80 up-left of the point";
  EXPECT_EQ(s.get_at(103, 70), kIconGrey);
  EXPECT_TRUE(draw_portrait(s, {"Hero", ""}, engine::Point{0, 0}));
  EXPECT_EQ(s.get_at(0, 0), cell_colour(0, 0));
  EXPECT_FALSE(draw_portrait(s, {"", ""}, engine::Point{0, 0}));

  const Surface chibi = get_chibi(*resources().portraits.get("Hero"));
  EXPECT_EQ(chibi.get_size(), (engine::Size{32, 32}));
  EXPECT_EQ(chibi.get_at(0, 0), cell_colour(3, 1)) << "cut at (96, 16)";
  s = screen();
  // The same rule with the chibi's size: 64 - 32 puts it at (32, 32).
  draw_chibi(s, "Hero", std::nullopt, engine::Point{64, 64});
  EXPECT_EQ(s.get_at(32, 32), cell_colour(3, 1));
  draw_chibi(s, "Nobody", engine::Point{0, 0});
  EXPECT_EQ(s.get_at(0, 0), kIconGrey);
}

TEST_F(IconTest, AnUnreadableSheetIsReportedOnce) {
  IconSheet sheet = IconSheet::restore(Value("Broken"));
  // Nothing is written at this path, so the first lookup fails to read it. The sheet stays in the
  // catalog, and the second lookup fails without logging again.
  sheet.full_path = scratch.path() / "Broken.png";
  resources().icons16.append(std::move(sheet));
  test::LogCapture log;
  EXPECT_FALSE(get_icon_by_nid("Broken", 0, 0));
  EXPECT_FALSE(get_icon_by_nid("Broken", 0, 0));
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("Icon sheet \"Broken\": could not read"));
}

// The demo's own sheets: items, skills with their cooldowns, weapon types,
// a faction, a portrait, a class icon in place of one, and chibis.
TEST_F(IconTest, GoldenDemoIconsPortraitsAndChibis) {
  use_engine_sprites();
  resources().load(test::source_dir() / "demo.qvproj", 0,
                   std::vector<std::string>{"icons16", "icons32", "icons80", "portraits"});
  // Only four kinds of resources are loaded from the demo, so the weapon type and the class are
  // added by hand with cells of its sheets.
  add_with_icon<WeaponType>(db().weapons, "Lance", "Wexp_Icons", {1, 0});
  add_with_icon<Klass>(db().classes, "Knight", "Class_Icons", {0, 1});
  Faction bandits("Bandits", "Bandits");
  bandits.icon_nid = "Factions";
  bandits.icon_index = {1, 0};

  Surface s = engine::create_surface({240, 160});
  engine::fill(s, {40, 48, 72, 255});
  int x = 2;
  for (const char* alias : {"Iron Sword", "Iron Lance", "Fire", "Vantage", "Sol"}) {
    draw_icon_by_alias(s, alias, {x, 2});
    // 16 pixels of icon and a gap of 2.
    x += 18;
  }
  // One fraction for each of the steps 0, 2, 4 and 7: 0.3 * 8 = 2.4, 0.6 * 8 = 4.8, 0.9 * 8 = 7.2.
  for (double fraction : {0.0, 0.3, 0.6, 0.9}) {
    draw_skill(s, {{"Skills", {1, 0}}, [fraction]() -> std::optional<double> { return fraction; }}, {x, 2});
    x += 18;
  }
  draw_skill(s, {{"Skills", {4, 0}}, {}}, {x, 2}, {.grey = true});
  draw_weapon(s, "Lance", {2, 20});
  draw_weapon(s, "Lance", {20, 20}, true);
  draw_faction(s, bandits, {40, 20});
  draw_portrait(s, {"Dara", ""}, engine::Point{0, 60});
  draw_portrait(s, {"", "Knight"}, std::nullopt, engine::Point{200, 150});
  draw_chibi(s, "Dara", engine::Point{80, 24});
  // Placed by its lower right end, at (206, 24), level with the chibi before it.
  draw_chibi(s, "Vesk", std::nullopt, engine::Point{238, 56});
  EXPECT_GOLDEN(s, "demo_icons_portraits");
}

}  // namespace
}  // namespace qv
