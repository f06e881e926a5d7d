/*
 * Checks the full-screen pictures drawn behind and over a scene by reading pixels back from a 240
 * x 160 screen. Sprite backgrounds and foreground flashes advance once per draw, while panoramas
 * and transition backgrounds follow the clock set with at(), so a test must set the time before it
 * updates or draws. Panorama frames are cached in the shared record by the first background built
 * on it, and later backgrounds on that record reuse them. Colours carry the meaning: red encodes
 * the panorama frame, and untouched grey shows that nothing was painted.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "data/resources/panorama.h"
#include "engine/graphics/graphics_fixture.h"
#include "engine/graphics/sprites/foreground.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_background.h"
#include "engine/graphics/sprites/transition_background.h"
#include "harness/log_capture.h"
#include "utilities/constants.h"

namespace qv {
namespace {

using engine::Color;
using Fade = PanoramaBackground::FadeState;

constexpr Color kGrey{60, 60, 60, 255};
constexpr Color kBlack{0, 0, 0, 255};

// Frame k of a panorama is red 10 (k + 1), green 40, with a blue bottom row.
Color frame_colour(int k) { return {static_cast<std::uint8_t>(10 * (k + 1)), 40, 0, 255}; }
// Undoes frame_colour(). An unpainted kGrey pixel gives 60 / 10 - 1 = 5, which lies outside the
// frames 0 to 4 of the longest panorama used here, so it cannot pass for one of them.
int frame_of(Color c) { return c.r / 10 - 1; }

class BackgroundTest : public test::GraphicsTest {
 protected:
  // Registers a panorama of `frames` frames of w x h (frame files written
  // unless `write` is off, with an alpha channel when `alpha` is on).
  std::shared_ptr<Panorama> panorama(const std::string& nid, int frames, int w = 240, int h = 160,
                                     bool write = true, bool alpha = false) {
    Panorama record = Panorama::restore(Value::list({nid, frames}));
    // The path has to be set before get_all_paths(), which derives the numbered file names from
    // it, such as Lost0.png for a panorama called Lost.
    record.set_full_path(scratch.path() / "panoramas" / (nid + ".png"));
    int k = 0;
    for (const auto& path : record.get_all_paths()) {
      Surface frame = solid(w, h, frame_colour(k++), alpha);
      engine::fill(frame, {0, 0, 200, 255}, engine::Rect{0, h - 1, w, 1});
      if (write) write_png(std::filesystem::relative(path, scratch.path()).string(), frame);
    }
    resources().panoramas.append(std::move(record));
    // The record has been moved from, so the shared pointer is fetched from the collection. Tests
    // use it to reach the cached images.
    return resources().panoramas.get_shared(nid);
  }
  static Surface screen(Color fill = kGrey) { return solid(240, 160, fill, false); }
};

TEST_F(BackgroundTest, SpriteBackgroundFadesOverTwentyFiveDraws) {
  const Surface picture = solid(10, 10, {255, 255, 255, 255});
  SpriteBackground bg(picture);
  Surface s = screen(kBlack);
  for (int i = 1; i <= 24; ++i) {
    // A new black screen for each draw keeps the half-transparent pictures from adding up.
    s = screen(kBlack);
    EXPECT_FALSE(bg.draw(s));
  }
  EXPECT_FALSE(picture.get_alpha().has_value()) << "the picture handed in is not faded";
  // Each draw takes 4 off a fade that starts at 100, so 4 is left after 24 draws and the white
  // shows at 96 percent: 0.96 x 255 = 244.8.
  EXPECT_EQ(s.get_at(120, 80).r, 245) << "still fading after 24 draws";
  s = screen(kBlack);
  EXPECT_FALSE(bg.draw(s));
  EXPECT_EQ(s.get_at(120, 80).r, 255) << "opaque on the 25th";
  // A 10 x 10 picture in the middle starts at (240 - 10) / 2 = 115 and (160 - 10) / 2 = 75.
  EXPECT_EQ(s.get_at(115, 75).r, 255) << "centred";
  EXPECT_EQ(s.get_at(114, 75).r, 0);

  SpriteBackground turning(solid(10, 10, {255, 255, 255, 255}));
  for (int i = 0; i < 10; ++i) turning.draw(s);
  turning.fade_out();
  turning.draw(s);
  // Ten draws bring the fade from 100 down to 60, and the first draw of the fade-out raises it to
  // 64.
  EXPECT_EQ(turning.fade, 64) << "the fade-out starts from where the fade-in was";
  // Starts at 1 to include the final draw, the one that returns true and ends the loop. From 64 to
  // 100 in steps of 4 takes 9 draws.
  int draws = 1;
  while (!turning.draw(s)) ++draws;
  EXPECT_EQ(draws, 9);
}

TEST_F(BackgroundTest, FadeInGoesToBlackThenOpensOnThePanorama) {
  PanoramaBackground bg(panorama("Sky", 1));
  // The time is split into two halves of 208 ms: the screen darkens to black, then black opens on
  // the panorama.
  bg.fade_in(416);
  for (int i = 1; i <= 12; ++i) {
    at(16 * i);
    bg.update();
  }
  EXPECT_EQ(bg.fade_state, Fade::to_black);
  Surface s = screen();
  at(208);
  // draw() moves the fade on as well as update() does: the state changes within this call, though
  // the pixel it paints is not fully black yet.
  EXPECT_FALSE(bg.draw(s));
  EXPECT_EQ(s.get_at(50, 50).r, 4) << "over the screen beneath, almost black";
  EXPECT_EQ(bg.fade_state, Fade::to_image) << "black at 208 ms";
  at(224);
  bg.draw(s);
  EXPECT_EQ(s.get_at(50, 50), kBlack);
  // Runs from 240 to 400 ms, one 16 ms step short of the end.
  for (int i = 15; i < 26; ++i) {
    at(16 * i);
    bg.update();
  }
  EXPECT_EQ(bg.fade_state, Fade::to_image);
  at(416);
  bg.update();
  EXPECT_EQ(bg.fade_state, Fade::normal) << "the panorama at 416 ms";
  s = screen();
  bg.draw(s);
  EXPECT_EQ(s.get_at(50, 50), frame_colour(0));

  bg.fade_out(100);
  // The limit of 1000 ms keeps a fade that never ends from hanging the test.
  for (int t = 432; bg.fade_state != Fade::off && t < 1000; t += 16) {
    at(t);
    bg.update();
  }
  s = screen();
  bg.draw(s);
  EXPECT_EQ(s.get_at(50, 50), kGrey) << "off draws nothing";
}

TEST_F(BackgroundTest, AFadeOfNoTimeEndsOnTheNextUpdate) {
  PanoramaBackground bg(panorama("Sky", 1));
  bg.fade_in(0);
  at(16);
  // One update has to pass through both halves, to black and to the image, when the length is
  // zero. The fade-out below does the same with a negative length.
  bg.update();
  EXPECT_EQ(bg.fade_state, Fade::normal);
  bg.fade_out(-5);
  at(32);
  bg.update();
  EXPECT_EQ(bg.fade_state, Fade::off);
}

TEST_F(BackgroundTest, FramesStepPauseAndWrap) {
  PanoramaBackground bg(panorama("Five", 5));
  bg.pause(3);
  std::vector<int> counters;
  // Steps of 126 ms are just longer than a frame, so each update moves the counter by one until it
  // reaches the paused frame 3.
  for (std::int64_t t = 126; t <= 1000; t += 126) {
    at(t);
    bg.update();
    counters.push_back(bg.counter);
  }
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 3, 3, 3, 3}));
  Surface s = screen();
  bg.draw(s);
  EXPECT_EQ(frame_of(s.get_at(0, 0)), 3);
  bg.unpause();
  at(1127);
  bg.update();
  EXPECT_EQ(bg.counter, 4);

  at(0);
  PanoramaBackground once(panorama("Three", 3), 125, false);
  std::vector<std::int64_t> wraps;
  for (std::int64_t t = 16; t <= 1000; t += 16) {
    at(t);
    Surface frame = screen();
    if (once.draw(frame)) wraps.push_back(t);
  }
  // Each frame is timed from the draw that showed it, not from multiples of 125. In 16 ms steps a
  // frame lasts 128 ms, and three make 384. Ideal multiples would put the second return at 750,
  // seen at 752 instead of 768.
  EXPECT_EQ(wraps, (std::vector<std::int64_t>{384, 768})) << "true exactly when frame 0 comes back";
}

TEST_F(BackgroundTest, ShakeDoublesThePictureOnItsOffsets) {
  PanoramaBackground bg(panorama("Sky", 1));
  bg.set_shake({{0, -2}, {0, -2}, {0, 0}, {0, 0}}, 500);
  std::vector<bool> doubled;
  for (std::int64_t t = 100; t <= 700; t += 50) {
    at(t);
    Surface s = screen();
    bg.draw(s);
    // The panorama's blue row lies at y = 159. A second copy shifted by -2 also puts it at 157, so
    // blue there means the picture is doubled.
    doubled.push_back(s.get_at(10, 157).b == 200);
  }
  // The four offsets are used one per draw, over and over. The last sample, at 700 ms, would fall
  // on {0, -2} again, so its false shows that the shake has ended.
  EXPECT_EQ(doubled, (std::vector<bool>{true, true, false, false, true, true, false, false, true, true, false, false,
                                        false}));
}

TEST_F(BackgroundTest, ChoosingAPanorama) {
  // Has to come before any panorama is registered, since default_background would otherwise be
  // used.
  EXPECT_EQ(create_background("settings_background"), nullptr) << "no panorama at all";
  panorama("default_background", 1);
  panorama("title_background", 3);

  const auto fallback = create_background("no such panorama");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->panorama->nid, "default_background");
  const auto* scrolling = dynamic_cast<const ScrollingBackground*>(fallback.get());
  ASSERT_NE(scrolling, nullptr);
  EXPECT_EQ(scrolling->scroll_speed, 50);

  const auto title = create_background("title_background");
  EXPECT_EQ(title->panorama->nid, "title_background");
  // The title picture stays still although scrolling was not turned off; other panoramas scroll
  // unless the second argument is false.
  EXPECT_EQ(dynamic_cast<const ScrollingBackground*>(title.get()), nullptr);
  EXPECT_EQ(dynamic_cast<const ScrollingBackground*>(create_background("default_background", false).get()),
            nullptr);
}

TEST_F(BackgroundTest, FramesAreReadOnceAndKeepTheirFirstScaling) {
  const auto small = panorama("Small", 1, 120, 80);
  // The scrolling background reads the frame first and keeps it at 120 x 80. The plain one built
  // next finds it in the record and does not scale it.
  ScrollingBackground unscaled(small);
  EXPECT_EQ(std::any_cast<Surface>(small->images.at(0)).get_width(), 120);
  PanoramaBackground later(small);
  Surface s = screen();
  later.draw(s);
  // The small frame starts at (240 - 120) / 2 = 60 and (160 - 80) / 2 = 40, so (59, 39) is the
  // last pixel outside its corner.
  EXPECT_EQ(s.get_at(59, 39), kGrey) << "still 120 x 80, centred";
  EXPECT_EQ(frame_of(s.get_at(60, 40)), 0);
}

// A panorama without frames or with a missing frame file is reported once,
// naming it and its file, and draws nothing.
TEST_F(BackgroundTest, BrokenPanoramasDrawNothing) {
  test::LogCapture log;
  PanoramaBackground empty(panorama("Empty", 0));
  EXPECT_TRUE(log.contains("Panorama \"Empty\" (" + (scratch.path() / "panoramas" / "Empty.png").string()));
  const auto lost = panorama("Lost", 2, 240, 160, false);
  PanoramaBackground missing(lost);
  EXPECT_TRUE(log.contains("Panorama \"Lost\": could not read " + (scratch.path() / "panoramas" / "Lost0.png").string()));
  // One error for the panorama without frames and two for the missing frame files.
  EXPECT_EQ(log.count(LogLevel::Error), 3u) << "one line per unreadable file";
  PanoramaBackground again(lost);
  EXPECT_EQ(log.count(LogLevel::Error), 3u) << "not read again";

  for (PanoramaBackground* bg : {&empty, &missing}) {
    for (std::int64_t t = 16; t < 400; t += 16) {
      at(t);
      Surface s = screen();
      bg->draw(s);
      EXPECT_EQ(s.get_at(10, 10), kGrey);
    }
    // Rewinds the clock so that the second background runs through the same times.
    at(0);
  }
}

TEST_F(BackgroundTest, DemoSettingsBackgroundScrollsOnePixelEvery50Ms) {
  resources().load(test::source_dir() / "demo.qvproj", 0, std::vector<std::string>{"panoramas"});
  const auto bg = create_background("settings_background");
  ASSERT_NE(bg, nullptr);
  ASSERT_EQ(bg->panorama->nid, "settings_background");
  const Surface frame = std::any_cast<Surface>(bg->panorama->images.at(0));
  ASSERT_EQ(frame.get_size(), (engine::Size{320, 160}));
  // The times sit on both sides of a step and of the wrap: 49 ms gives scroll 0 and 50 gives 1;
  // 15950 gives 319, and 16000 gives 320 % 320 = 0.
  for (std::int64_t t : {0, 49, 50, 75, 5000, 15950, 16000, 16049}) {
    at(t);
    Surface s = screen();
    bg->draw(s);
    const int scroll = static_cast<int>(t / 50 % 320);
    for (int x = 0; x < 240; x += 7)
      for (int y : {0, 80, 159})
        ASSERT_EQ(s.get_at(x, y), frame.get_at((x + scroll) % 320, y)) << "at " << t << " ms, pixel " << x << ", " << y;
  }
}

TEST_F(BackgroundTest, TransitionBackgroundScrollsDiagonallyAndFadesIn) {
  Surface tile = solid(16, 16, {0, 0, 90, 255});
  // The single red corner makes the position of the tile visible.
  tile.set_at(0, 0, {255, 0, 0, 255});
  TransitionBackground bg(tile);
  EXPECT_FALSE(bg.update());
  Surface s = screen();
  bg.draw(s);
  EXPECT_EQ(s.get_at(5, 5), kGrey) << "invisible at first";
  at(100);
  EXPECT_FALSE(bg.update());
  EXPECT_DOUBLE_EQ(bg.counter, 4);
  at(833);
  EXPECT_TRUE(bg.update()) << "the fade-in is over";
  bg.set_update(900);
  at(900);
  bg.update();
  // The counter grows by one every 25 ms: 833 / 25 = 33.32, less two tile widths of 16, is 1.32.
  // Without set_update() the 67 ms from 833 to 900 would be added too.
  EXPECT_NEAR(bg.counter, 833 / 25.0 - 32, 1e-9) << "set_update drops the time before it";
  s = screen();
  bg.draw(s);
  const int scroll = static_cast<int>(bg.counter);
  // With a scroll of 1 the red corners lie at 15, 31 and 47 on both axes; without vertical
  // movement their rows return to multiples of 16.
  EXPECT_EQ(s.get_at(16 - scroll, 16 - scroll), (Color{255, 0, 0, 255}));
  EXPECT_EQ(s.get_at(32 - scroll, 48 - scroll), (Color{255, 0, 0, 255}));
  bg.set_y_movement(false);
  s = screen();
  bg.draw(s);
  EXPECT_EQ(s.get_at(16 - scroll, 16), (Color{255, 0, 0, 255}));
}

// The card screens draw their backdrop over black from a tile laid over
// black once per fade: every pixel must be the one a fill and a draw give,
// for translucent and colour-keyed tile pixels, mid-fade and after it, with
// and without the vertical scroll, and on a screen with per-pixel alpha.
TEST_F(BackgroundTest, TransitionBackgroundOnBlackDrawsWhatAFillAndADrawGive) {
  Surface tile = solid(24, 20, {0, 0, 90, 255});
  tile.set_at(0, 0, {255, 0, 0, 255});
  tile.set_at(3, 4, {200, 100, 50, 128});
  tile.set_at(5, 6, {10, 200, 30, 0});
  Surface keyed = solid(24, 20, {40, 80, 120, 255}, false);
  keyed.set_at(1, 1, {COLORKEY[0], COLORKEY[1], COLORKEY[2], 255});
  keyed.set_colorkey(Color{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255});
  struct Case {
    const char* what;
    Surface picture;
    std::int64_t time;
    bool y_movement;
    bool alpha_screen;
  };
  const Case cases[] = {{"mid-fade", tile, 300, true, false},   {"faded in", tile, 900, true, false},
                        {"sideways only", tile, 1400, false, false}, {"colour key", keyed, 1000, true, false},
                        {"alpha screen", tile, 500, true, true}};
  for (const Case& c : cases) {
    at(0);
    TransitionBackground bg(c.picture);
    // Drawing at half the time and again at the full time tests that the tile laid over black is
    // renewed as the fade goes on. The case at 900 ms is still fading at 450 and has finished at
    // 900.
    for (const std::int64_t t : {c.time / 2, c.time}) {
      at(t);
      bg.update();
      bg.set_y_movement(c.y_movement);
      Surface expected = solid(240, 160, kGrey, c.alpha_screen);
      engine::fill(expected, kBlack);
      bg.draw(expected);
      // Starts grey, so a pixel that draw_on_black() leaves out differs from the black one. No
      // update comes between the two draws, which keeps them at the same scroll and fade.
      Surface drawn = solid(240, 160, kGrey, c.alpha_screen);
      bg.draw_on_black(drawn);
      int wrong = 0;
      for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
          if (drawn.get_at(x, y) != expected.get_at(x, y) && ++wrong == 1)
            ADD_FAILURE() << c.what << " at " << t << " ms: pixel (" << x << ", " << y << ")";
    }
  }
}

// A panorama frame whose pixels are all opaque is drawn from an opaque copy;
// a frame with one translucent pixel must still blend it.
TEST_F(BackgroundTest, PanoramaFramesDrawTheirOwnPixelsWhetherOpaqueOrNot) {
  for (const bool translucent : {false, true}) {
    const std::string nid = translucent ? "Mist" : "Stone";
    const auto record = panorama(nid, 1, 240, 160, true, true);
    PanoramaBackground bg(record);  // reads the frame into the record
    Surface frame = std::any_cast<Surface>(record->images.at(0));
    ASSERT_TRUE(frame.has_per_pixel_alpha());
    // Relies on copies of a Surface sharing their pixels, so the edit reaches the frame in the
    // record. It comes after the background was built, so whether the frame is opaque must not be
    // settled before the first draw.
    if (translucent) frame.set_at(7, 9, {250, 250, 250, 100});
    Surface expected = screen();
    engine::blit(expected, frame, {0, 0});
    // The second draw covers a frame copy kept from the first.
    for (int draw = 0; draw < 2; ++draw) {
      Surface s = screen();
      bg.draw(s);
      int wrong = 0;
      for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
          if (s.get_at(x, y) != expected.get_at(x, y) && ++wrong == 1)
            ADD_FAILURE() << nid << " draw " << draw << ": pixel (" << x << ", " << y << ")";
    }
    EXPECT_TRUE(std::any_cast<Surface>(record->images.at(0)).has_per_pixel_alpha()) << nid << ": the record keeps its frame";
  }
}

// A background hides the screen only when its next draw paints every
// pixel: an opaque frame of the screen's size, shown without a fade, on a
// surface no larger than the screen; never a scrolling one.
TEST_F(BackgroundTest, ABackgroundHidesTheScreenOnlyWithAnOpaqueFullFrameAndNoFade) {
  PanoramaBackground opaque(panorama("Wall", 1, 240, 160, true, true));
  PanoramaBackground small(panorama("Window", 1, 200, 160, true, true), 125, true, false);  // not scaled up
  PanoramaBackground translucent(panorama("Veil", 1, 240, 160, true, true));
  std::any_cast<Surface>(translucent.panorama->images.at(0)).set_at(3, 3, {1, 2, 3, 100});
  ScrollingBackground scrolling(panorama("Road", 1, 240, 160, true, true));
  const Surface fits = screen();
  // One column wider than the screen: a 240-pixel frame would leave it unpainted.
  const Surface larger = solid(241, 160, kGrey, false);
  EXPECT_TRUE(opaque.hides(fits));
  EXPECT_FALSE(opaque.hides(larger));
  EXPECT_FALSE(small.hides(fits));
  EXPECT_FALSE(translucent.hides(fits));
  EXPECT_FALSE(scrolling.hides(fits));
  // Starting a fade-out is enough, before any update, because the next draw may already let the
  // screen through.
  opaque.fade_out(400);
  EXPECT_FALSE(opaque.hides(fits));
}

TEST_F(BackgroundTest, FlashShowsItsFramesThenFades) {
  Foreground fg;
  fg.flash(5, 10);
  std::vector<int> reds;
  // Sixteen draws cover the whole course: 6 at full colour, 9 fading by a tenth each, and one that
  // shows nothing.
  for (int i = 0; i < 16; ++i) {
    Surface s = screen(kBlack);
    fg.draw(s);
    reds.push_back(s.get_at(100, 100).r);
  }
  // A length of 5 gives 6 full frames, which is also why flash(0, 0) below still shows one.
  EXPECT_EQ(std::vector<int>(reds.begin(), reds.begin() + 6), std::vector<int>(6, 248)) << "6 full frames";
  for (int k = 1; k <= 9; ++k)
    EXPECT_NEAR(reds[5 + k], 248 * (10 - k) / 10.0, 3) << "then 0." << (10 - k) << " of the colour";
  EXPECT_EQ(reds[15], 0);
  EXPECT_FALSE(fg.active());

  fg.flash(0, 0, {10, 20, 30, 255});
  Surface s = screen(kBlack);
  fg.draw(s);
  EXPECT_EQ(s.get_at(0, 0), (Color{10, 20, 30, 255})) << "flash(0, 0) shows one frame";
  EXPECT_FALSE(fg.active());
}

}  // namespace
}  // namespace qv
