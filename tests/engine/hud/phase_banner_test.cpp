// The phase banner as the HUD draws it: the banner's slide across, the
// picture of a team whose colour changed, and the wipe strips.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "data/database/database.h"
#include "engine/core/engine_images.h"
#include "engine/game/game_state.h"
#include "engine/hud/phase_banner.h"
#include "engine/objects/team_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/phase_in.h"
#include "harness/platform_fixture.h"
#include "harness/singletons.h"

namespace qv::test {
namespace {

// Banners of one colour each, 40 x 20; the transition strip's nine cells
// each coloured by their frame number in the red channel (50 + 10 frame).
class TestImages final : public EngineImages {
 public:
  Surface get(std::string_view name) const override {
    if (name == "phase_transition") {
      Surface strip = engine::create_surface({144, 16}, true);
      for (int frame = 0; frame < 9; ++frame)
        engine::fill(strip, engine::Color{static_cast<std::uint8_t>(50 + frame * 10), 0, 0, 255},
                     engine::Rect{frame * 16, 0, 16, 16});
      return strip;
    }
    engine::Color colour;
    if (name == "turnbanner_enemy")
      colour = {200, 0, 0, 255};
    else if (name == "turnbanner_enemy_blue")
      colour = {0, 0, 200, 255};
    else if (name == "turnbanner_player")
      colour = {0, 200, 0, 255};
    else
      return Surface();
    Surface banner = engine::create_surface({40, 20}, true);
    engine::fill(banner, colour);
    return banner;
  }
  Surface make_translucent(const Surface& image, double t) const override {
    Surface copy = engine::copy_surface(image);
    const int a = std::clamp(255 - static_cast<int>(255 * t), 0, 255);
    engine::fill(copy, engine::Color{255, 255, 255, static_cast<std::uint8_t>(a)}, std::nullopt,
                 engine::BLEND_RGBA_MULT);
    return copy;
  }
};

class PhaseDisplayTest : public PlatformFixture {
 protected:
  void SetUp() override {
    reset_singletons();
    PlatformFixture::SetUp();
    install_engine_images(std::make_shared<TestImages>());
    engine::update_time();
  }
  void TearDown() override {
    reset_singletons();
    PlatformFixture::TearDown();
  }
  // The rightmost lit column of row 80 (which the wipe never reaches) and
  // its colour; -1 for an unlit row.
  static std::pair<int, engine::Color> banner_right(const Surface& surf) {
    for (int x = 239; x >= 0; --x)
      if (surf.get_at(x, 80) != engine::Color{0, 0, 0, 255}) return {x, surf.get_at(x, 80)};
    return {-1, {}};
  }
  Surface frame_after(PhaseIn& banner, std::int64_t ms) {
    next_frame(ms);
    Surface surf = engine::create_surface({240, 160}, false);
    drawer.draw(banner, surf);
    return surf;
  }

  hud::PhaseBanner drawer;
};

TEST_F(PhaseDisplayTest, TheBannerSlidesAcrossAndAChangedColourPicksItsOwnPicture) {
  auto team = TeamObject::from_prefab(*db().teams.get("enemy"));
  game().teams.put("enemy", team);
  PhaseIn banner("enemy");
  EXPECT_EQ(banner_right(frame_after(banner, 0)).first, -1);  // nothing before begin

  banner.begin();
  // 40 px wide, centred at 120 plus the offset: 64 px right of centre and a
  // quarter translucent at 64 ms, centred at 600 ms, 120 px left at 1248 ms.
  const auto in = banner_right(frame_after(banner, 64));
  EXPECT_EQ(in.first, 120 - 20 + 64 + 39);
  EXPECT_NEAR(in.second.r, 150, 2);
  const auto held = banner_right(frame_after(banner, 536));
  EXPECT_EQ(held.first, 139);
  EXPECT_EQ(held.second, (engine::Color{200, 0, 0, 255}));
  EXPECT_EQ(banner_right(frame_after(banner, 648)).first, 120 - 20 - 120 + 39);
  EXPECT_FALSE(banner.update());
  next_frame(PhaseIn::t_display - 1248);
  EXPECT_TRUE(banner.update());

  team->combat_color = "blue";
  banner.begin();
  EXPECT_EQ(banner_right(frame_after(banner, 600)).second, (engine::Color{0, 0, 200, 255}));
  team->combat_color = "green";  // no picture of that colour: the plain one
  banner.begin();
  EXPECT_EQ(banner_right(frame_after(banner, 600)).second, (engine::Color{200, 0, 0, 255}));
}

TEST_F(PhaseDisplayTest, TheWipeStripsGrowFromBothEdgesAndFade) {
  PhaseIn banner("other");
  banner.begin();
  next_frame(684);
  Surface surf = engine::create_surface({240, 160}, false);
  drawer.draw(banner, surf);
  // Full height, alpha 118 over black: red channel = frame colour x 118 / 255.
  EXPECT_NE(surf.get_at(0, 63), (engine::Color{0, 0, 0, 255}));
  EXPECT_EQ(surf.get_at(0, 64), (engine::Color{0, 0, 0, 255}));
  EXPECT_EQ(surf.get_at(0, 95), (engine::Color{0, 0, 0, 255}));
  EXPECT_NE(surf.get_at(0, 96), (engine::Color{0, 0, 0, 255}));
  next_frame(684);
  Surface end = engine::create_surface({240, 160}, false);
  drawer.draw(banner, end);
  EXPECT_EQ(end.get_at(0, 0), (engine::Color{0, 0, 0, 255}));
  EXPECT_EQ(end.get_at(0, 159), (engine::Color{0, 0, 0, 255}));
}

}  // namespace
}  // namespace qv::test
