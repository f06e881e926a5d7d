/*
 * Checks how a map sprite is found, coloured and cut into frames. Loading goes from the unit's
 * class and variant to a sprite resource, then to a registry entry keyed by sprite and team or
 * override. Other tests build MapSprite directly, which leaves the registry out and allows
 * different settings for the same resource. Expected colours come from the fixture's mark
 * functions, and the last test reads the demo project's image files instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "harness/log_capture.h"
#include "map_sprite_fixture.h"

namespace qv::test {
namespace {

TEST_F(MapSpriteTest, RegistryKeysBySpriteAndTeamOrOverride) {
  context->teams = true;
  add_palette("red_pal", {100, 0, 0});
  add_palette("green_pal", {0, 100, 0});
  context->palettes = {{"player", "red_pal"}, {"enemy", "red_pal"}};
  auto a = make_unit("A");
  auto b = make_unit("B");
  auto c = make_unit("C", "Soldier", "enemy");
  // Both teams use red_pal, so only this override can give C other colours than A and B.
  context->overrides["C"] = "green_pal";

  MapSprite* sprite_a = load_map_sprite(*a, a->team);
  MapSprite* sprite_b = load_map_sprite(*b, b->team);
  EXPECT_EQ(sprite_a, sprite_b);
  EXPECT_EQ(sprite_a, map_sprite_registry().get("Blob_player"));
  MapSprite* sprite_c = load_map_sprite(*c, c->team);
  EXPECT_EQ(sprite_c, map_sprite_registry().get("Blob_green_pal"));
  EXPECT_EQ(sprite_c->team, "enemy");
  // Three loads leave two entries, because A and B share Blob_player.
  EXPECT_EQ(map_sprite_registry().size(), 2u);
  // The override's colours, not the team's.
  EXPECT_EQ(rgb_of(sprite_c->create_image("passive", true), kStandProbe, kStandProbe), rgb({2, 102, 2}));
  EXPECT_EQ(load_klass_sprite("Soldier", "player"), sprite_a);
  EXPECT_EQ(load_klass_sprite("Ghost"), nullptr);
}

TEST_F(MapSpriteTest, VariantFallsBackToTheClassSprite) {
  struct Case {
    std::optional<std::string> variant;
    std::string key;
  };
  // The variant is appended to the class's sprite nid: Blob and Alt give BlobAlt, while
  // BlobMissing has no resource and falls back to Blob.
  const Case cases[] = {{"Alt", "BlobAlt_player"}, {"Missing", "Blob_player"}, {std::nullopt, "Blob_player"}};
  for (const Case& c : cases) {
    auto unit = make_unit("V");
    unit->variant = c.variant;
    MapSprite* loaded = load_map_sprite(*unit);
    // Without this check, a failed load and a missing registry key would both be null and compare
    // equal.
    ASSERT_NE(loaded, nullptr) << c.key;
    EXPECT_EQ(loaded, map_sprite_registry().get(c.key)) << c.key;
  }
  EXPECT_EQ(load_map_sprite(*make_unit("G", "Ghost")), nullptr);
}

TEST_F(MapSpriteTest, TeamColoursReplaceTheMasterBlue) {
  add_palette("red_pal", {100, 0, 0});
  auto unit = make_unit("A");
  // No team objects yet: the sheets keep the master colours.
  MapSprite blue_sprite(*resources().map_sprites.get("Blob"), "player");
  EXPECT_EQ(rgb_of(blue_sprite.create_image("passive", true), kStandProbe, kStandProbe), rgb(blue(stand_mark(0, 0))));

  context->teams = true;
  context->palettes["player"] = "red_pal";
  // Built after the team settings change, because the palette is looked up in the constructor.
  MapSprite red_sprite(*resources().map_sprites.get("Blob"), "player");
  const int mark = stand_mark(0, 0);
  EXPECT_EQ(rgb_of(red_sprite.create_image("passive", true), kStandProbe, kStandProbe),
            rgb({static_cast<std::uint8_t>(100 + mark), static_cast<std::uint8_t>(mark),
                 static_cast<std::uint8_t>(mark)}));

  // A team without a palette falls back to the built-in black, logged.
  LogCapture log;
  // The log capture has to exist before this line, since the constructor itself writes the
  // message. The black sprite is then read at the same entry, 2, in the black palette.
  MapSprite black_sprite(*resources().map_sprites.get("Blob"), "other");
  EXPECT_TRUE(log.contains("Unable to locate map sprite palette with nid None"));
  EXPECT_EQ(rgb_of(black_sprite.create_image("passive", true), kStandProbe, kStandProbe),
            rgb(find_default_palette("map_sprite_black")->colors[mark]));
  context->overrides["A"] = "nowhere";
  load_map_sprite(*unit);
  EXPECT_TRUE(log.contains("Map palette override with nid nowhere could not be found."));

  // Every frame is transparent on the colour key.
  EXPECT_EQ(red_sprite.create_image("down").get_colorkey(), rgb(blue(0)));
}

TEST_F(MapSpriteTest, GrayFramesFollowTheAutogenerateConstant) {
  MapSpritePrefab& prefab = *resources().map_sprites.get("Blob");
  // With generation off, grey frames come from the sheet's second standing row, whose first mark
  // is (1 + 3) % 15 + 1 = 5.
  db().constants.get("autogenerate_grey_map_sprites")->set_value(false);
  MapSprite drawn(prefab, "player");
  EXPECT_EQ(rgb_of(drawn.create_image("gray", true), kStandProbe, kStandProbe), rgb(blue(stand_mark(1, 0))));

  db().constants.get("autogenerate_grey_map_sprites")->set_value(true);
  MapSprite greyed(prefab, "player");
  const engine::Color grey = greyed.create_image("gray", true).get_at(kStandProbe, kStandProbe);
  // The source is the first row's mark, entry 2, which shows that generated grey is made from the
  // passive frame and not from the drawn second row. The cast below drops the fraction.
  const Color3 source = blue(stand_mark(0, 0));
  const auto lum = static_cast<std::uint8_t>(0.298 * source.r + 0.587 * source.g + 0.114 * source.b);
  EXPECT_EQ(rgb({grey.r, grey.g, grey.b}), rgb({lum, lum, lum}));
  // The background stays the colour key, so it stays transparent.
  EXPECT_EQ(rgb_of(greyed.create_image("gray", true), 0, 0), rgb(blue(0)));
}

TEST_F(MapSpriteTest, FrameSetsComeFromTheirRowsAndCounters) {
  MapSprite sprite(*resources().map_sprites.get("Blob"), "player");
  struct Case {
    const char* state;
    engine::Color first;
    int width;
  };
  // Standing states use rows 0 and 2, and moving rows run down, left, right, up. end_cast opens on
  // the last cell because it plays backwards, and an unknown state gets the passive frames.
  const Case cases[] = {
      {"passive", rgb(blue(stand_mark(0, 0))), 64}, {"active", rgb(blue(stand_mark(2, 0))), 64},
      {"down", rgb(blue(move_mark(0, 0))), 48},     {"left", rgb(blue(move_mark(1, 0))), 48},
      {"right", rgb(blue(move_mark(2, 0))), 48},    {"up", rgb(blue(move_mark(3, 0))), 48},
      {"down_stand", rgb(blue(move_mark(0, 0))), 48}, {"up_stand", rgb(blue(move_mark(3, 0))), 48},
      {"end_cast", rgb(blue(stand_mark(2, 2))), 64},  {"unknown", rgb(blue(stand_mark(0, 0))), 64},
  };
  for (const Case& c : cases) {
    const Surface& frame = sprite.create_image(c.state, true);
    const int probe = c.width == 64 ? kStandProbe : kMoveProbe;
    EXPECT_EQ(rgb_of(frame, probe, probe), c.first) << c.state;
    EXPECT_EQ(frame.get_width(), c.width) << c.state;
  }
}

TEST_F(MapSpriteTest, CastSetsPlayOnceThenHold) {
  MapSprite sprite(*resources().map_sprites.get("Blob"), "player");
  // Times count from the restart. The first frame ends at 22 * 16 = 352, the second at 352 + 4 *
  // 16 = 416 and the third at 416 + 22 * 16 = 768, so the steps sample either side of both
  // changes. Equal outer durations let end_cast mirror start_cast at each step.
  struct Step {
    std::int64_t ms;
    int start_cell;
  };
  // 22, 4 and 22 frames of 16 ms, then the last frame is held.
  const Step steps[] = {{0, 0}, {351, 0}, {352, 1}, {415, 1}, {416, 2}, {767, 2}, {5000, 2}};
  at(1024);  // on the 16 ms grid the counters step on
  // Restarted only once the clock stands at 1024, so that both sets count from there.
  sprite.frame_set("start_cast")->restart();
  sprite.frame_set("end_cast")->restart();
  for (const Step& s : steps) {
    at(1024 + s.ms);
    EXPECT_EQ(rgb_of(sprite.create_image("start_cast"), kStandProbe, kStandProbe),
              rgb(blue(stand_mark(2, s.start_cell))))
        << s.ms;
    EXPECT_EQ(rgb_of(sprite.create_image("end_cast"), kStandProbe, kStandProbe),
              rgb(blue(stand_mark(2, 2 - s.start_cell))))
        << s.ms;
  }
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The demo's sheets are drawn only in the master colours, so every team
// colouring reaches every pixel, and their second standing row is drawn
// apart for projects that turn the grey generation off.
TEST_F(MapSpriteTest, DemoSheetsUseOnlyTheMasterColours) {
  const DefaultPalette& master = *find_default_palette("map_sprite_blue");
  auto in_master = [&](engine::Color c) {
    for (const Color3& m : master.colors)
      if (m == Color3{c.r, c.g, c.b}) return true;
    return false;
  };
  // Guards against an empty folder, where the loop would check nothing and still pass.
  int sheets = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(source_dir() / "demo.qvproj" / "resources" / "map_sprites")) {
    if (entry.path().extension() != ".png") continue;
    ++sheets;
    const Surface sheet = engine::image_load(entry.path());
    for (int y = 0; y < sheet.get_height(); ++y)
      for (int x = 0; x < sheet.get_width(); ++x)
        ASSERT_TRUE(in_master(sheet.get_at(x, y))) << entry.path().filename() << " at " << x << "," << y;
    if (entry.path().stem().string().ends_with("-stand")) {
      bool differs = false;
      // Compares the first 48-pixel row with the one below it and stops at the first difference.
      // One differing pixel is enough.
      for (int y = 0; y < 48 && !differs; ++y)
        for (int x = 0; x < 192 && !differs; ++x) differs = sheet.get_at(x, y) != sheet.get_at(x, y + 48);
      EXPECT_TRUE(differs) << entry.path().filename();
    }
  }
  EXPECT_GT(sheets, 0);
}

}  // namespace
}  // namespace qv::test
