// Goldens of the combat and spell forecasts with the engine's own images
// and the demo's fonts, drawn for the Prologue's units over a plain
// backdrop (so a change to the map's drawing leaves them alone), the slide
// finished. Figures come from a table calculator.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/hud/kestrane_ui_view.h"
#include "engine/map/level_cursor.h"
#include "engine/map/map_unit_sprite.h"
#include "engine/map/map_overlay_fixture.h"
#include "harness/golden_image.h"
#include "harness/table_combat_calcs.h"

namespace qv::test {
namespace {

constexpr engine::Color BACKDROP{72, 112, 88, 255};

class ForecastGoldenTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    install_map_unit_sprites();
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
    load_fonts();
    auto made = std::make_unique<TableCombatCalcs>();
    calcs = made.get();
    install_combat_calcs(std::move(made));
    db().constants.get("crit")->set_value(false);
    db().constants.get("pairup")->set_value(true);

    g.start_level("0");
    auto made_cursor = std::make_unique<LevelCursor>(g);
    cursor = made_cursor.get();
    g.cursor = keep(std::move(made_cursor));
    auto made_view = std::make_unique<hud::KestraneUIView>(g);
    view = made_view.get();
    g.ui_view = keep(std::move(made_view));
    g.load_states({"combat_targeting"});
    // Alden attacks the first bandit; Brisa and the second bandit stand by.
    calcs->strikes["Alden"] = {.damage = 7, .assist_damage = 3, .hit = 84, .crit = 12, .attack_phases = 2,
                               .multiattacks = 1, .advantage = 1.0};
    calcs->strikes["101"] = {.damage = 4, .hit = 100, .crit = 0, .attack_phases = 3, .multiattacks = 1,
                             .advantage = -1.0, .can_counter = true};
    calcs->strikes["Brisa"] = {.damage = 5, .assist_damage = 2, .hit = 70, .crit = 4, .multiattacks = 1};
    calcs->strikes["102"] = {.damage = 6, .assist_damage = 3, .hit = 55, .crit = 1, .multiattacks = 2};
  }
  void TearDown() override {
    g.ui_view = nullptr;
    MapOverlayTest::TearDown();
  }

  UnitObject& unit(const char* nid) { return *g.get_unit(nid); }

  // The frame once the window has slid in, with the cursor on the tile.
  Surface settled(Point cursor_tile, UnitObject* a_assist = nullptr, UnitObject* d_assist = nullptr) {
    cursor->set_pos(cursor_tile);
    view->prepare_attack_info();
    Surface surf;
    for (int k = 0; k < 6; ++k) {
      frame(16);
      surf = engine::create_surface({240, 160});
      engine::fill(surf, BACKDROP);
      view->draw_attack_info(surf, unit("Alden"), *unit("Alden").get_weapon(), unit("101"), a_assist, d_assist);
    }
    return surf;
  }

  TableCombatCalcs* calcs = nullptr;
  LevelCursor* cursor = nullptr;
  hud::KestraneUIView* view = nullptr;
};

// Plain: HP, damage and hit; Alden's two attacks as the "x2" image; the
// bandit's three as "X" and the number (there is no "x3"), its hit of 100
// as "blue_100". Crit adds the critical row. Grandmaster keeps HP and the
// expected damage with the bandit's lines 32 higher. Guard: Alden carries
// Brisa, so no partners and a guard row. Partners: both panels, Brisa's
// portrait and the AUX button, the window at the left edge.
TEST_F(ForecastGoldenTest, GoldenCombatForecasts) {
  ASSERT_TRUE(unit("Alden").get_weapon());
  ASSERT_TRUE(unit("101").get_weapon());
  EXPECT_GOLDEN(settled({2, 2}), "forecast_plain");

  db().constants.get("crit")->set_value(true);
  EXPECT_GOLDEN(settled({2, 2}), "forecast_crit");

  if (!g.current_mode) g.current_mode.emplace();
  g.current_mode->rng_mode = "Grandmaster";
  EXPECT_GOLDEN(settled({2, 2}), "forecast_grandmaster");
  g.current_mode->rng_mode.reset();

  unit("Alden").traveler = "Brisa";
  unit("Alden").set_guard_gauge(3);
  EXPECT_GOLDEN(settled({2, 2}, &unit("Brisa"), &unit("102")), "forecast_guard");
  unit("Alden").traveler.reset();

  EXPECT_GOLDEN(settled({2, 2}, &unit("Brisa"), &unit("102")), "forecast_partners");
  EXPECT_GOLDEN(settled({12, 2}, &unit("Brisa"), &unit("102")), "forecast_partners_right_half");
}

// The spell window with every row (damage, hit of 100 or more as the image,
// critical chance), at the right edge, the target's map image beside it.
TEST_F(ForecastGoldenTest, GoldenSpellWindow) {
  db().constants.get("crit")->set_value(true);
  cursor->set_pos({2, 2});
  frame(16);
  Surface surf = engine::create_surface({240, 160});
  engine::fill(surf, BACKDROP);
  view->prepare_spell_info();
  view->draw_spell_info(surf, unit("Alden"), *unit("Alden").get_weapon(), unit("101"));
  EXPECT_GOLDEN(surf, "forecast_spell");
}

}  // namespace
}  // namespace qv::test
