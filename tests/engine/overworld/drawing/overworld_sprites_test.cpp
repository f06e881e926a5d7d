// The overworld's sprites on the demo's Brisen: node icons and their flag,
// roads drawn once and kept, and the walking tokens with their facing,
// hover, fades, warps, flickers and shakes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resources/map_icon.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/animation_counters.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "data/database/database.h"
#include "data/database/klass.h"
#include "data/database/unit_prefab.h"
#include "engine/map/map_sprite.h"
#include "engine/overworld/drawing/overworld_node_sprite.h"
#include "engine/overworld/drawing/overworld_road_sprite.h"
#include "engine/overworld/drawing/overworld_unit_sprite.h"
#include "engine/overworld/overworld_fixture.h"
#include "engine/overworld/overworld_manager.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/null_sound_controller.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv {
namespace {

constexpr engine::Color RED{255, 0, 0, 255};

// Records the effects played; everything else is silent.
class RecordingSound final : public NullSoundController {
 public:
  // One line for each effect, in playing order, so a test can compare both the number and the
  // sequence of sounds.
  std::vector<std::string> calls;
  SamplePtr play_sfx(std::string_view sound, SfxOptions) override {
    calls.push_back("sfx " + std::string(sound));
    return nullptr;
  }
};

Surface solid(int w, int h, engine::Color colour = RED) {
  Surface s = engine::create_surface({w, h}, true);
  engine::fill(s, colour);
  return s;
}

// The bounding box of the opaque pixels, as (left, top, right + 1, bottom + 1).
engine::Rect opaque_box(const Surface& s) {
  // The box starts inside out, so a surface with no opaque pixel gives (width, height, 0, 0), and
  // a 64 x 64 one {64, 64, 0, 0}. Any alpha above 0 counts as opaque.
  int left = s.get_width(), top = s.get_height(), right = -1, bottom = -1;
  for (int y = 0; y < s.get_height(); ++y)
    for (int x = 0; x < s.get_width(); ++x)
      if (s.get_at(x, y).a) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
  // The last two fields hold edges, not a size: a block over pixels 16 to 31 gives 32. Callers
  // that read `.w` from this result get the right edge.
  return {left, top, right + 1, bottom + 1};
}

class OverworldSpritesTest : public test::OverworldFixture {
 protected:
  void SetUp() override {
    OverworldFixture::SetUp();
    sprites().load_sprites(test::source_dir() / "assets" / "sprites");
    sprites().load_images();
    // The counters are reached through a global function, so they are reset to let each test begin
    // from the same animation step.
    animation_counters().reset();
    brisen = fresh("brisen");
    manager = std::make_unique<OverworldManager>(game().services(), brisen);
  }

  // A node of the demo with its icon's picture replaced by a solid block.
  OverworldNodeSprite& node_with_icon(const NID& node, int w, int h) {
    // The block is set on the catalog's own entry, not on a copy, so it holds for whatever reads
    // that icon later in the test.
    const MapIcon* icon = resources().map_icons.get(manager->node(node)->prefab().icon);
    icon->image.set(solid(w, h));
    return *manager->node_sprite(node);
  }

  // The sprite is not installed as the entity's avatar, so the test must call update() and draw()
  // on it itself. The nid must belong to an entity of Brisen, because the find result is
  // dereferenced unchecked.
  OverworldUnitSprite make_unit_sprite(const NID& entity_nid, SoundController* sound = nullptr) {
    return OverworldUnitSprite(*brisen->overworld_entities.find(entity_nid)->get(), game().services(), sound);
  }

  // Declared before the manager, so the manager is destroyed first.
  std::shared_ptr<OverworldObject> brisen;
  std::unique_ptr<OverworldManager> manager;
};

TEST_F(OverworldSpritesTest, IconsAreCentredOnTheTileWithTheirBottomOnItsBottom) {
  struct Case {
    int w, h;
    engine::Rect box;  // left, top, right, bottom on a surface culled at the tile
  };
  const Case cases[] = {
      {16, 16, {16, 16, 32, 32}},
      {15, 16, {17, 16, 32, 32}},  // (15 - 16) div 2 = -1: one pixel right
      {32, 24, {8, 8, 40, 32}},    // taller: rises above the tile
  };
  for (const Case& c : cases) {
    // The bottom edge stays at 32 and the width is centred. For the 32 x 24 icon, left is 16 - (32
    // - 16) / 2 = 8 and top is 32 - 24 = 8.
    OverworldNodeSprite& node = node_with_icon("hillpass", c.w, c.h);
    Surface surf = engine::create_surface({64, 64}, true);
    // The tile (12, 6) at (16, 16) of the surface.
    node.draw(surf, {12 * 16 - 16, 6 * 16 - 16, 64, 64});
    EXPECT_EQ(opaque_box(surf), c.box) << c.w << "x" << c.h;
  }
}

TEST_F(OverworldSpritesTest, AnIconMissingFromTheCatalogDrawsMapNode) {
  OverworldNodePrefab odd;
  odd.pos = {12, 6};
  odd.icon = "no such icon";
  // Built straight from a prefab, without the manager, so the unknown icon name reaches the sprite
  // unchanged.
  OverworldNodeSprite node(odd, game().services());
  const Surface drawn = node.create_image();
  ASSERT_FALSE(drawn.empty());
  EXPECT_TRUE(drawn.same_as(*resources().map_icons.get(std::string(MapIcon::DEFAULT))->image.get<Surface>()));
}

TEST_F(OverworldSpritesTest, WithoutMapNodeANodeDrawsNoIconAndLogsOnce) {
  OverworldNodePrefab odd;
  odd.pos = {12, 6};
  odd.icon = "no such icon";
  // Takes away the fallback as well, so neither the named icon nor the default one can be found.
  resources().map_icons.remove_key(std::string(MapIcon::DEFAULT));
  OverworldNodeSprite node(odd, game().services());
  test::LogCapture log;
  Surface surf = engine::create_surface({64, 64}, true);
  node.draw(surf, {0, 0, 64, 64});
  node.draw(surf, {0, 0, 64, 64});
  // Two draws give one error: the sprite does not report the missing picture again on each frame.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(opaque_box(surf), (engine::Rect{64, 64, 0, 0}));
}

TEST_F(OverworldSpritesTest, TheFlagWavesInStepAndFadesWithItsNode) {
  OverworldNodeSprite& node = node_with_icon("hillpass", 16, 16);
  const Surface flag_image = sprites().get("objective_flag");
  // Finds which of the flag's four frames, 24 pixels apart in the sheet, is on the surface, or -1
  // if none matches. Rows 10 and 11 of the flag land on surface rows 16 and 17, where the icon
  // begins, so a transparent flag pixel may show the icon there. Elsewhere the pixels must be
  // equal.
  const auto flag_frame_shown = [&](Surface& surf) {
    // The flag's top-left: (icon left + 6, icon top - 12 + 2) = (22, 6).
    for (int frame = 0; frame < 4; ++frame) {
      bool same = true;
      for (int y = 0; y < 12 && same; ++y)
        for (int x = 0; x < 24 && same; ++x)
          same = flag_image.get_at(frame * 24 + x, y) == surf.get_at(22 + x, 6 + y) ||
                 (flag_image.get_at(frame * 24 + x, y).a == 0 && y + 6 >= 16);
      if (same) return frame;
    }
    return -1;
  };
  for (int step = 0; step < 4; ++step) {
    Surface surf = engine::create_surface({64, 64}, true);
    node.draw(surf, {12 * 16 - 16, 6 * 16 - 16, 64, 64}, true);
    // Compares with the shared counter rather than a fixed frame number, so the test holds
    // whatever frame the counter is on.
    EXPECT_EQ(flag_frame_shown(surf), animation_counters().flag_counter.count());
    next_frame(16 * 15);
  }
  // Half way through a fade-in both the icon and the flag are half transparent.
  node.set_transition("fade_in");
  next_frame(500);
  // The fade moves on in update(), so it must run between advancing the clock and drawing.
  node.update();
  Surface surf = engine::create_surface({64, 64}, true);
  node.draw(surf, {12 * 16 - 16, 6 * 16 - 16, 64, 64}, true);
  // Pixel (20, 20) is inside the icon, which covers 16 to 31, and left of the flag, which starts
  // at x = 22.
  EXPECT_NEAR(surf.get_at(20, 20).a, 128, 2);  // icon
  int flag_alpha = 0;
  // Rows 0 to 9 lie above the icon, so only the flag can colour them. The strongest alpha is taken
  // because parts of a flag frame may be transparent.
  for (int y = 0; y < 10; ++y)
    for (int x = 22; x < 46; ++x) flag_alpha = std::max<int>(flag_alpha, surf.get_at(x, y).a);
  EXPECT_NEAR(flag_alpha, 128, 2);
  // Brings the total to 1001, just past the fade's 1000, of which 500 gave half strength.
  next_frame(501);
  node.update();
  EXPECT_EQ(node.transition().transition_state, "normal");
}

TEST_F(OverworldSpritesTest, AFadingInRoadAppearsWholeGrowingOpaque) {
  const RoadObject& road = *manager->road("(4, 14)-(12, 6)");
  OverworldRoadSprite sprite(road, sprites());
  const engine::Size full{30 * 16, 20 * 16};
  const engine::Rect view{0, 0, 240, 320};
  // Takes the strongest alpha within a tile, since the road need not cover all of the tile's
  // pixels.
  const auto max_alpha_at = [&](Point tile) {
    Surface surf = engine::create_surface({240, 320}, true);
    sprite.draw(surf, full, view);
    int best = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) best = std::max<int>(best, surf.get_at(tile.x * 16 + x, tile.y * 16 + y).a);
    return best;
  };
  sprite.set_transition("fade_in");
  // Both ends of the road show at the same strength from the start.
  EXPECT_EQ(max_alpha_at({4, 14}), 0);
  next_frame(250);
  sprite.update();
  const int quarter_start = max_alpha_at({4, 14}), quarter_end = max_alpha_at({12, 6});
  // A quarter of the fade: 255 * 250 / 1000 is about 64. At 750 the same sum gives about 191.
  EXPECT_NEAR(quarter_start, 64, 2);
  // Equal strength at both ends shows that the road fades as a whole instead of growing from one
  // end.
  EXPECT_EQ(quarter_start, quarter_end);
  next_frame(500);
  sprite.update();
  EXPECT_NEAR(max_alpha_at({8, 6}), 191, 2);
  next_frame(251);
  sprite.update();
  EXPECT_EQ(max_alpha_at({8, 6}), 255);
  EXPECT_FALSE(sprite.draw_anyway());
}

TEST_F(OverworldSpritesTest, ARoadKeepsOnlyItsWidenedBoxYetDrawsTheWholeMapPicture) {
  const RoadObject& road = *manager->road("(4, 14)-(12, 6)");
  OverworldRoadSprite sprite(road, sprites());
  const engine::Size full{30 * 16, 20 * 16};
  Surface whole = engine::create_surface(full, true);
  sprite.draw(whole, full, {0, 0, full.w, full.h});
  // The first draw has made the kept picture, so no redraw is pending.
  EXPECT_FALSE(sprite.redraw());
  // Tiles (4..12, 6..14), widened by 8 pixels.
  EXPECT_EQ(sprite.cached_rect(), (engine::Rect{4 * 16 - 8, 6 * 16 - 8, 9 * 16 + 16, 9 * 16 + 16}));
  // The road drawn on a picture of the whole map, as a reference.
  Surface reference = engine::create_surface(full, true);
  // Draws the same points directly on a map-sized surface, with no box to cut them, so a pixel
  // lost by the kept picture shows up as a difference.
  OverworldRoadSpriteWrapper(sprites().get("overworld_routes"))
      .draw_road(reference, OverworldRoadSpriteWrapper::road_to_full_points_list(road.prefab));
  // ASSERT stops at the first wrong pixel; the map has 480 x 320 of them, and EXPECT could report
  // every one.
  for (int y = 0; y < full.h; ++y)
    for (int x = 0; x < full.w; ++x) ASSERT_EQ(whole.get_at(x, y), reference.get_at(x, y)) << x << "," << y;
  // A view that cuts the box draws the same pixels at their screen places.
  Surface view = engine::create_surface({240, 160}, true);
  // The kept box spans x 56 to 215 and y 88 to 247. This view starts at (100, 120), so it cuts the
  // box on the left and at the top, and its pixel (0, 0) is map pixel (100, 120).
  sprite.draw(view, full, {100, 120, 240, 160});
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(view.get_at(x, y), reference.get_at(100 + x, 120 + y));
}

TEST_F(OverworldSpritesTest, ARoadRunningFarOffTheMapDrawsOnlyWhatTheMapShows) {
  const engine::Size full{30 * 16, 20 * 16};
  // Returns the map-sized picture together with a copy of the kept rectangle, because the sprite
  // itself is gone when the lambda ends.
  const auto whole_map = [&](const RoadObject& road) {
    OverworldRoadSprite sprite(road, sprites());
    Surface surf = engine::create_surface(full, true);
    sprite.draw(surf, full, {0, 0, full.w, full.h});
    return std::pair{std::move(surf), sprite.cached_rect()};
  };
  // Two billion tiles to the right and to the left: the kept picture is
  // the road's part of the map, a few kilobytes, not one point per tile.
  const RoadObject right = RoadObject::from_prefab({{3, 4}, {2000000000, 4}}, "right");
  // Three rows of drop over two billion columns come to nothing within the map, so this road keeps
  // the same 32-pixel height as a level one.
  const RoadObject left = RoadObject::from_prefab({{3, 4}, {-2000000000, 7}}, "left");
  const auto [right_map, right_rect] = whole_map(right);
  const auto [left_map, left_rect] = whole_map(left);
  // Starts 8 pixels before tile 3, at x = 40, and is cut at the map's edge: 480 - 40 = 440 wide.
  // The height is one tile plus 8 pixels on each side.
  EXPECT_EQ(right_rect, (engine::Rect{3 * 16 - 8, 4 * 16 - 8, full.w - (3 * 16 - 8), 32}));
  // On the left the cut is at 0, with no widening past the edge; on the right it ends 8 pixels
  // beyond tile 3, at 72.
  EXPECT_EQ(left_rect, (engine::Rect{0, 4 * 16 - 8, 4 * 16 + 8, 32}));
  // On the map they look as roads that end just past its edge do.
  const auto [near_right, near_right_rect] = whole_map(RoadObject::from_prefab({{3, 4}, {40, 4}}, "near"));
  // The near road ends at tile 40, beyond the map's last column, 29, so both roads must fill the
  // map's part alike.
  for (int y = 0; y < full.h; ++y)
    for (int x = 0; x < full.w; ++x) ASSERT_EQ(right_map.get_at(x, y), near_right.get_at(x, y)) << x << "," << y;
  // `.w` is the right edge here and is 0 for a blank picture, so this asks only that something was
  // drawn.
  EXPECT_GT(opaque_box(left_map).w, 0);
}

// The roads of the angled overworld with its nodes, on a field of green:
// the straight bend of the long road and the two crooked halves of the
// detour through the middle node.
TEST_F(OverworldSpritesTest, GoldenRoadsAtAnyAngle) {
  // The world must be added before fresh("angled") can find it by its nid.
  add_overworld(test::kAngledWorld);
  OverworldManager angled(game().services(), fresh("angled"));
  const engine::Size full{30 * 16, 20 * 16};
  const engine::Rect view{0, 0, 8 * 16, 12 * 16};
  Surface picture = solid(view.w, view.h, engine::Color{72, 128, 64, 255});
  // Roads go first so that the node icons, drawn next on the same picture, lie on top of them.
  for (const RoadObject& road : angled.roads()) angled.road_sprite(road.nid)->draw(picture, full, view);
  for (const OverworldNodeObject& node : angled.nodes()) angled.node_sprite(node.nid())->draw(picture, view);
  EXPECT_GOLDEN(picture, "overworld_roads_any_angle");
}

TEST_F(OverworldSpritesTest, FacingFollowsTheLargerComponent) {
  OverworldUnitSprite sprite = make_unit_sprite("Eastern Guard");
  // Equal components go to the horizontal side: (-1, 1) and (-0.5, -0.5) both face left. Positive
  // y is down, and a zero direction also faces down.
  const std::pair<Vec2, const char*> cases[] = {
      {Vec2(0, 0), "down"},  {Vec2(3, 0), "right"}, {Vec2(-1, 1), "left"},
      {Vec2(1, -2), "up"},   {Vec2(0, 2), "down"},  {Vec2(-0.5, -0.5), "left"},
  };
  for (const auto& [direction, facing] : cases) {
    sprite.update_sprite_direction(direction);
    EXPECT_EQ(sprite.image_state, facing) << direction.x << "," << direction.y;
  }
}

TEST_F(OverworldSpritesTest, AHoveredStandingEntityIsActiveAndPassiveTheFirstFrameItIsNot) {
  OverworldUnitSprite sprite = make_unit_sprite("Eastern Guard");
  sprite.set_hovered(true);
  // set_hovered() is followed by update() before the state is read, since update() is where
  // hovering picks the animation.
  sprite.update();
  EXPECT_EQ(sprite.image_state, "active");
  sprite.set_hovered(false);
  sprite.update();
  EXPECT_EQ(sprite.image_state, "passive");
  // Walking keeps the facing the walk set, hovered or not.
  sprite.set_moving(true);
  sprite.face(Vec2(1, 0));
  sprite.set_hovered(true);
  sprite.update();
  EXPECT_EQ(sprite.image_state, "right");
}

TEST_F(OverworldSpritesTest, AFadingFlickerHalvesItsColourHalfWay) {
  // Puts the guard on a node so that it has a place to be drawn. Eastmarch is tile (4, 14), whose
  // top is at map y 224, or 124 on a surface culled from y = 100.
  manager->move_party_to_node("Eastern Guard", "eastmarch");
  OverworldUnitSprite sprite = make_unit_sprite("Eastern Guard");
  const engine::Rect cull{0, 100, 240, 160};
  Surface plain = engine::create_surface({240, 160}, true);
  sprite.draw(plain, cull);
  // The flicker starts at once, lasts 300 and fades. Half way, at 150, white adds 255 / 2, rounded
  // down to 127, to each channel, capped at 255: a red of 200 becomes 255, not 327.
  sprite.start_flicker(0, 300, Color3{255, 255, 255}, "add", true);
  next_frame(150);
  Surface tinted = engine::create_surface({240, 160}, true);
  sprite.draw(tinted, cull);
  int checked = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) {
      const engine::Color p = plain.get_at(x, y), t = tinted.get_at(x, y);
      if (p.a != 255) continue;
      ASSERT_EQ(t.r, std::min(255, p.r + 127)) << x << "," << y;
      ASSERT_EQ(t.g, std::min(255, p.g + 127));
      ASSERT_EQ(t.b, std::min(255, p.b + 127));
      ++checked;
    }
  // Pixels that are not fully opaque are skipped above, so this guards against a loop that
  // compared nothing.
  EXPECT_GT(checked, 0);
  next_frame(151);
  // Time is now 301, past the flicker's end. No update() is called, so it is the draw that drops
  // the finished flicker.
  sprite.draw(tinted, cull);
  EXPECT_TRUE(sprite.flickers().empty());
}

TEST_F(OverworldSpritesTest, AVibrationShakesOnePixelOnAlternateDrawsThenEnds) {
  manager->move_party_to_node("Eastern Guard", "eastmarch");
  OverworldUnitSprite sprite = make_unit_sprite("Eastern Guard");
  const engine::Rect cull{0, 100, 240, 160};
  // Each call draws once and so uses up one step of the shake; measuring is itself what makes it
  // alternate.
  const auto left_edge = [&] {
    Surface surf = engine::create_surface({240, 160}, true);
    sprite.draw(surf, cull);
    return opaque_box(surf).x;
  };
  const int still = left_edge();
  sprite.start_vibrate(0, 100);
  // The two are initialised in order, so they are consecutive draws. If the still edge is 70, they
  // give 69 and 71, or 71 and 69.
  const int first = left_edge(), second = left_edge();
  EXPECT_EQ(std::abs(first - still), 1);
  EXPECT_EQ(first - still, -(second - still));
  next_frame(101);
  // This draw comes after the shake has run out and also clears it from the list, so it has to
  // precede the check below.
  EXPECT_EQ(left_edge(), still);
  EXPECT_TRUE(sprite.vibrations().empty());
}

TEST_F(OverworldSpritesTest, AWarpMovePlaysWarpThenWarpsInWithWarpEnd) {
  manager->move_party_to_node("Eastern Guard", "eastmarch");
  // Declared before the sprite, which is handed its address, so it outlives the sprite.
  RecordingSound sound;
  OverworldUnitSprite sprite = make_unit_sprite("Eastern Guard", &sound);
  sprite.set_transition("warp_move");
  // The first sound comes from set_transition() itself, before any update().
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"sfx Warp"}));
  EXPECT_EQ(sprite.fake_position(), Vec2(4, 14));
  EXPECT_TRUE(sprite.draw_anyway());
  next_frame(451);
  sprite.update();
  // The update after the first phase does three things at once: it starts the second phase, plays
  // the second sound and gives up the held position.
  EXPECT_EQ(sprite.transition_state, "warp_in");
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"sfx Warp", "sfx WarpEnd"}));
  EXPECT_FALSE(sprite.fake_position());
  next_frame(451);
  sprite.update();
  EXPECT_EQ(sprite.transition_state, "normal");
  EXPECT_FALSE(sprite.draw_anyway());
}

TEST_F(OverworldSpritesTest, AFadeOutKeepsTheEntityAtItsOldPlaceUntilTheFadeEnds) {
  manager->move_party_to_node("Eastern Guard", "eastmarch");
  OverworldEntityObject& guard = *brisen->overworld_entities.find("Eastern Guard")->get();
  // The sprite must be the guard's avatar here, because the entity's display_position() is what
  // falls back on the sprite's held position.
  guard.set_avatar(std::make_unique<OverworldUnitSprite>(guard, game().services()));
  auto& sprite = static_cast<OverworldUnitSprite&>(*guard.avatar());
  sprite.set_transition("fade_out");
  // The order matters: the fade was started while the guard still stood on its node, so the sprite
  // could note (4, 14). Only then are the node and the display position cleared, which leaves the
  // sprite as the source of the place.
  guard.on_node.reset();
  guard.set_display_position(std::nullopt);
  EXPECT_EQ(guard.display_position(), Vec2(4, 14));
  next_frame(451);
  sprite.update();
  EXPECT_FALSE(sprite.fake_position());
}

TEST_F(OverworldSpritesTest, AClassWithoutAMapSpriteDrawsTheCatalogsFirstInTheEntitysColours) {
  OverworldEntityObject& guard = *brisen->overworld_entities.find("Eastern Guard")->get();
  // Alden's class loses its sprite.
  const UnitPrefab* alden = db().units.get("Alden");
  db().classes.get(*alden->klass)->map_sprite_nid = "no such sprite";
  // Set before the sprite is built, so the fallback picture is made for the enemy team.
  guard.team = "enemy";
  OverworldUnitSprite sprite(guard, game().services());
  EXPECT_FALSE(sprite.has_map_sprite());
  // The fallback is chosen when an image is first made: has_map_sprite() is false before this call
  // and true after it.
  EXPECT_FALSE(sprite.create_image("passive").empty());
  // ASSERT, because the next lines dereference map_sprite().
  ASSERT_TRUE(sprite.has_map_sprite());
  EXPECT_EQ(sprite.map_sprite()->nid, resources().map_sprites[0].nid);
  EXPECT_EQ(sprite.map_sprite()->team, "enemy");
}

}  // namespace
}  // namespace qv
