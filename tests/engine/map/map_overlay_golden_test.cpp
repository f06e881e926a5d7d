// Goldens of the map overlays drawn with the engine's own images, whose
// frames and cells carry their numbers: the cursor rows, an arrow chain
// with corners, merged purple and red threat zones, and the aura and fog
// overlays.

#include <gtest/gtest.h>

#include "engine/actions/action_runner.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/fog_of_war.h"
#include "engine/map/level_cursor.h"
#include "harness/golden_image.h"
#include "map_overlay_fixture.h"

namespace qv::test {
namespace {

class OverlayGoldenTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
  }
  LevelCursor& make_cursor() {
    auto made = std::make_unique<LevelCursor>(g);
    LevelCursor& cursor = *made;
    g.cursor = keep(std::move(made));
    return cursor;
  }
  // A dark picture of the whole map, so translucent pixels show.
  Surface backdrop() const {
    Surface surf = map_picture();
    engine::fill(surf, {32, 40, 48, 255});
    return surf;
  }
};

TEST_F(OverlayGoldenTest, GoldenCursorRows) {
  open({"..", ".."}, {region("f", RegionType::FORMATION, {0, 0}, {1, 1})});
  LevelCursor& cursor = make_cursor();
  add_unit("Hero", "player", Point{1, 1});
  // One row per image, three columns: the counter's frames 0, 1 and 2 (at
  // frames 0, 20 and 22 of its 32-frame cycle; the clock only goes forward).
  struct Row {
    void (*show)(LevelCursor&);
    Point at;
  };
  constexpr auto show = [](LevelCursor& c) { c.show(); };
  constexpr auto combat = [](LevelCursor& c) { c.combat_show(); };
  constexpr auto turnwheel = [](LevelCursor& c) { c.set_turnwheel_sprite(); };
  constexpr auto formation = [](LevelCursor& c) { c.formation_show(); };
  const Row rows[] = {
      {show, {0, 1}},      {combat, {0, 1}},    {turnwheel, {0, 1}},
      {formation, {0, 0}}, {formation, {1, 0}}, {show, {1, 1}},
  };
  const std::int64_t frames[3] = {0, 20, 22};
  Surface sheet = engine::create_surface({96, 32 * static_cast<int>(std::size(rows))}, true);
  engine::fill(sheet, {32, 40, 48, 255});
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    rows[r].show(cursor);
    cursor.set_pos(rows[r].at);
    for (int c = 0; c < 3; ++c) {
      clock->set(32 * 16 * (1000 + static_cast<std::int64_t>(r)) + frames[c] * 16);  // a cycle per row
      engine::update_time();
      engine::blit(sheet, cursor.get_image(), {c * 32, static_cast<int>(r) * 32});
    }
  }
  EXPECT_GOLDEN(sheet, "map_cursor_rows");
}

TEST_F(OverlayGoldenTest, GoldenArrowChainWithCorners) {
  open({"......", "......", "......", "......"});
  auto hero = add_unit("Hero", "player", Point{1, 1}, 6);
  highlight->display_highlights(*hero);
  LevelCursor& cursor = make_cursor();
  cursor.set_pos({1, 1});
  cursor.set_cur_unit(hero);
  cursor.place_arrows();
  for (auto [dx, dy] : {std::pair{1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {0, -1}}) {
    frame(100);
    cursor.move(dx, dy);
  }
  ASSERT_EQ(cursor.path().size(), 7u);
  Surface surf = backdrop();
  cursor.draw_arrows(surf, {0, 0});
  EXPECT_GOLDEN(surf, "map_arrow_chain");
}

TEST_F(OverlayGoldenTest, GoldenMergedPurpleAndRedThreatZones) {
  // West's and East's reach (a diamond of 2 around each) overlap at (4, 2):
  // one purple outline. Far, shown on its own in red, touches East's zone,
  // so no purple border runs along it.
  open(std::vector<std::string>(6, std::string(10, '.')));
  armed("West", "enemy", Point{2, 2}, 1);
  armed("East", "enemy", Point{6, 2}, 1);
  auto far = armed("Far", "enemy", Point{8, 4}, 0);
  boundary->show();
  boundary->show_all_enemy_attacks();
  boundary->toggle_unit(*far);
  Surface surf = backdrop();
  boundary->draw(surf, {0, 0, 160, 96});
  EXPECT_GOLDEN(surf, "map_threat_zones");
}

TEST_F(OverlayGoldenTest, GoldenAuraAndFogOverlays) {
  open({"......", "......", "......", "......"});
  g.level_vars.set("_fog_of_war", true);
  g.level_vars.set("_fog_of_war_type", static_cast<int>(FogOfWarType::HYBRID));
  g.level_vars.set("_fog_of_war_radius", 1);
  // The hero once saw 2 tiles around it (terrain known there: grey fog);
  // taking the aura recalculates its sight to the level's radius of 1.
  // Beyond, black. The aura (2 around the hero) shows under the fog.
  auto hero = add_unit("Hero", "player", Point{1, 1});
  g.board->update_fow(Point{1, 1}, *hero, 2);
  action::apply(std::make_shared<AddSkill>(game(), hero, "Inspire"));
  ASSERT_EQ(boundary->registered_auras().size(), 1u);
  Surface surf = backdrop();
  boundary->draw_auras(surf, {0, 0, 96, 64});
  boundary->draw_fog_of_war(surf, {0, 0, 96, 64});
  EXPECT_GOLDEN(surf, "map_aura_fog");
}

}  // namespace
}  // namespace qv::test
