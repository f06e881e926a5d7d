// The info screens' portrait: the smiling face, the blink on the engine
// clock, and the sheet keyed once and kept on its resource.

#include "engine/screens/info/info_menu_portrait.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/resources/portrait_prefab.h"
#include "engine/graphics/graphics_fixture.h"
#include "engine/graphics/sprites/decoration_random.h"
#include "utilities/cosmetic_random.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {
namespace {

constexpr engine::Color FACE{200, 0, 0, 255};
constexpr engine::Color HALF{0, 200, 0, 255};
constexpr engine::Color CLOSED{0, 0, 200, 255};
constexpr engine::Color MOUTH{200, 200, 0, 255};
constexpr engine::Color KEY{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};

class InfoMenuPortraitTest : public test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    Surface sheet = engine::create_surface({128, 112});
    engine::fill(sheet, {10, 10, 10, 255});
    engine::fill(sheet, FACE, engine::Rect{0, 0, 96, 80});
    engine::fill(sheet, HALF, engine::Rect{96, 48, 32, 16});
    engine::fill(sheet, CLOSED, engine::Rect{96, 64, 32, 16});
    engine::fill(sheet, MOUTH, engine::Rect{96, 80, 32, 16});
    sheet.set_at(95, 79, KEY);
    portrait.nid = "Face";
    portrait.image.set<Surface>(sheet);
    portrait.blinking_offset = {30, 20};
    portrait.smiling_offset = {40, 50};
  }

  // The colour at the eyes' and the mouth's top-left corners.
  static std::pair<engine::Color, engine::Color> eyes_and_mouth(const InfoMenuPortrait& face, Point eyes,
                                                                Point mouth) {
    const Surface image = face.create_image();
    return {image.get_at(eyes.x, eyes.y), image.get_at(mouth.x, mouth.y)};
  }

  PortraitPrefab portrait;
};

TEST_F(InfoMenuPortraitTest, WithoutBlinkingEveryPictureIsTheFaceWithTheSmileAndTheSheetIsKeyedOnce) {
  at(0);
  InfoMenuPortrait face(portrait, false);
  const Surface first = face.create_image();
  EXPECT_EQ(first.get_size(), (engine::Size{96, 80}));
  EXPECT_EQ(first.get_at(0, 0), FACE);
  EXPECT_EQ(first.get_at(40, 50), MOUTH);
  EXPECT_EQ(first.get_at(71, 65), MOUTH);
  EXPECT_EQ(first.get_at(72, 66), FACE);
  EXPECT_EQ(first.get_at(95, 79).a, 0) << "the colour key is transparent";
  for (std::int64_t t = 16; t < 30000; t += 16) {
    at(t);
    face.update();
    if (t % 1000 == 0) EXPECT_EQ(face.create_image().get_at(30, 20), FACE) << t;
  }

  // The resource keeps the keyed sheet; a second face uses it as it is.
  const Surface* kept = portrait.image.get<Surface>();
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->get_colorkey());
  const Surface before = *kept;
  InfoMenuPortrait again(portrait, true);
  EXPECT_TRUE(portrait.image.get<Surface>()->same_as(before));

  // Offsets of (0, 0) paste at the face's corner.
  portrait.blinking_offset = {0, 0};
  portrait.smiling_offset = {0, 0};
  EXPECT_EQ(InfoMenuPortrait(portrait).create_image().get_at(0, 0), MOUTH);
}

TEST_F(InfoMenuPortraitTest, ABlinkFollowsItsOpenTimeThenFiftyMillisecondsAStateOnTheEngineClock) {
  // The open time is 7000 ms plus one of 32 steps of 125 from -2000: find
  // the seed of the decoration generator that gives 5000.
  std::optional<std::uint32_t> seed;
  for (std::uint32_t s = 0; s < 2000 && !seed; ++s) {
    seed_cosmetic_random(s);
    if (portrait_blink_open_time() == 5000) seed = s;
  }
  ASSERT_TRUE(seed);
  seed_cosmetic_random(*seed);
  at(0);
  InfoMenuPortrait face(portrait, true);
  ASSERT_EQ(face.open_time(), 5000);

  std::vector<std::pair<std::int64_t, int>> changes;  // (time, state) at each change
  int state = 0;
  for (std::int64_t t = 16; t <= 5300; t += 16) {
    at(t);
    face.update();
    if (face.blink_state() != state) changes.emplace_back(t, state = face.blink_state());
  }
  const std::vector<std::pair<std::int64_t, int>> expected = {{5008, 1}, {5072, 2}, {5136, 1}, {5200, 0}};
  EXPECT_EQ(changes, expected);

  const Point eyes{30, 20}, mouth{40, 50};
  at(5300);
  EXPECT_EQ(eyes_and_mouth(face, eyes, mouth), std::make_pair(FACE, MOUTH));
  // The states' pictures, by stepping a fresh face through them.
  seed_cosmetic_random(*seed);
  at(0);
  InfoMenuPortrait second(portrait, true);
  at(5008);
  second.update();
  EXPECT_EQ(eyes_and_mouth(second, eyes, mouth), std::make_pair(HALF, MOUTH));
  at(5072);
  second.update();
  EXPECT_EQ(eyes_and_mouth(second, eyes, mouth), std::make_pair(CLOSED, MOUTH));
}

}  // namespace
}  // namespace qv
