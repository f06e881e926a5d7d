#include "engine/platform/window.h"

#include <SDL.h>

#include <functional>

#include "engine/platform/events.h"
#include "engine/platform/sdl_event_source.h"
#include "engine/platform/surface_ops.h"
#include "harness/log_capture.h"
#include "harness/platform_fixture.h"

namespace qv {
namespace {

using Window = test::PlatformFixture;

TEST_F(Window, InitialScreenSizeFollowsTheSetting) {
  struct Case {
    int setting;
    engine::Size size;
  };
  // 6 stands for full screen and keeps the 5x window; 0 would open no window.
  const Case cases[] = {{1, {240, 160}}, {2, {480, 320}}, {5, {1200, 800}}, {6, {1200, 800}}, {0, {240, 160}}};
  for (const Case& c : cases) {
    settings->screen_scale = c.setting;
    EXPECT_EQ(engine::get_screensize(true), c.size) << c.setting;
  }
}

TEST_F(Window, HeadlessWindowOpensAtDefaultSizeAndQuitsCleanly) {
  test::LogCapture log;
  int on_end_calls = 0;
  engine::set_on_end([&] { ++on_end_calls; });
  engine::init();
  EXPECT_TRUE(log.contains("Engine Init Completed"));
  EXPECT_EQ(engine::mixer_params().chunk_size, 512);
  engine::build_display(engine::get_screensize(true));
  ASSERT_TRUE(engine::display_open());
  EXPECT_EQ(engine::get_screen_size(), (engine::Size{480, 320}));
  EXPECT_EQ(engine::get_screensize(), (engine::Size{480, 320}));
  engine::set_title("Demo - v1");

  Surface frame = engine::create_surface({240, 160});
  engine::fill(frame, {200, 30, 30, 255});
  frame.set_at(239, 159, {0, 0, 255, 255});
  engine::push_display(frame, engine::get_screensize());
  const Surface shown = engine::read_display();
  ASSERT_EQ(shown.get_size(), (engine::Size{480, 320}));
  EXPECT_EQ(shown.get_at(0, 0), (engine::Color{200, 30, 30, 255}));
  EXPECT_EQ(shown.get_at(477, 317), (engine::Color{200, 30, 30, 255}));
  EXPECT_EQ(shown.get_at(478, 318), (engine::Color{0, 0, 255, 255}));  // one pixel became 2x2
  EXPECT_EQ(shown.get_at(479, 319), (engine::Color{0, 0, 255, 255}));
  engine::update_display();

  events->queue_frame({engine::RawEvent::key_down(SDLK_x, "x")});
  events->queue_frame({engine::RawEvent::quit(), engine::RawEvent::key_down(SDLK_z)});
  ASSERT_TRUE(engine::get_events());
  ASSERT_EQ(engine::events().size(), 1u);
  EXPECT_EQ(engine::events()[0].unicode, "x");
  EXPECT_FALSE(engine::get_events());
  EXPECT_EQ(on_end_calls, 1);
  EXPECT_FALSE(engine::display_open());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Each window pixel must show the picture pixel it covers, at every whole
// scale the window takes and after the window is made again at another one.
// A picture width that is no multiple of four leaves pixels after the last
// group of four that the doubling takes at once.
TEST_F(Window, EveryWindowPixelShowsThePicturePixelItCovers) {
  engine::init();
  for (const engine::Size picture : {engine::Size{240, 160}, engine::Size{243, 161}}) {
    Surface frame = engine::create_surface(picture);
    for (int y = 0; y < picture.h; ++y)
      for (int x = 0; x < picture.w; ++x)
        frame.set_at(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                            static_cast<std::uint8_t>((x * 7 + y * 13) & 255), 255});
    for (const int k : {2, 3, 1, 2}) {
      const engine::Size size{picture.w * k, picture.h * k};
      engine::build_display(size);
      engine::push_display(frame, size);
      const Surface shown = engine::read_display();
      ASSERT_EQ(shown.get_size(), size) << k;
      int wrong = 0;
      for (int y = 0; y < size.h; ++y)
        for (int x = 0; x < size.w; ++x)
          if (shown.get_at(x, y) != frame.get_at(x / k, y / k) && ++wrong == 1)
            ADD_FAILURE() << picture.w << " wide at scale " << k << ": pixel (" << x << ", " << y << ")";
      EXPECT_EQ(wrong, 0) << picture.w << " wide at scale " << k;
    }
  }
  engine::terminate();
}

// A software renderer's window keeps its pixels between presents, so a
// picture pushed again unchanged is not copied again. The window must still
// follow every frame: a picture changed in place (the frame loop draws into
// one surface), one changed back, and the same picture at a new size.
TEST_F(Window, TheWindowFollowsEveryFrameWhenPicturesRepeat) {
  engine::init();
  Surface frame = engine::create_surface({240, 160});
  const engine::Color red{200, 30, 30, 255}, blue{0, 0, 255, 255};
  struct Step {
    const char* what;
    std::function<void()> change;
    int scale;
  };
  const Step steps[] = {
      {"first picture", [&] { engine::fill(frame, red); }, 2},
      {"unchanged", [] {}, 2},
      {"one pixel changed in place", [&] { frame.set_at(10, 20, blue); }, 2},
      {"unchanged again", [] {}, 2},
      {"changed back", [&] { frame.set_at(10, 20, red); }, 2},
      {"unchanged at another size", [] {}, 3},
      {"last pixel changed", [&] { frame.set_at(239, 159, blue); }, 3},
  };
  engine::Size window{};
  for (const Step& step : steps) {
    step.change();
    const engine::Size size{240 * step.scale, 160 * step.scale};
    if (size != window) engine::build_display(size);
    window = size;
    engine::push_display(frame, size);
    const Surface shown = engine::read_display();
    engine::update_display();
    ASSERT_EQ(shown.get_size(), size) << step.what;
    int wrong = 0;
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x)
        if (shown.get_at(x, y) != frame.get_at(x / step.scale, y / step.scale) && ++wrong == 1)
          ADD_FAILURE() << step.what << ": pixel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0) << step.what;
  }
  engine::terminate();
}

TEST_F(Window, EscapeEndsOnlyInDebugModeAndTheQuitRequestEndsOnce) {
  int on_end_calls = 0;
  engine::set_on_end([&] { ++on_end_calls; });
  settings->debug_on = false;
  events->queue_frame({engine::RawEvent::key_down(SDLK_ESCAPE)});
  ASSERT_TRUE(engine::get_events());
  EXPECT_EQ(engine::events()[0].key, SDLK_ESCAPE);

  settings->debug_on = true;
  events->queue_frame({engine::RawEvent::key_down(SDLK_ESCAPE)});
  EXPECT_FALSE(engine::get_events());
  EXPECT_EQ(on_end_calls, 1);

  engine::request_fast_quit();
  events->queue_frame({engine::RawEvent::key_down(SDLK_x)});
  EXPECT_FALSE(engine::get_events());
  EXPECT_TRUE(engine::events().empty());
  EXPECT_FALSE(engine::fast_quit_requested());
  EXPECT_EQ(on_end_calls, 2);
  EXPECT_TRUE(engine::get_events());  // the request was cleared
}

TEST_F(Window, KeyNamesAndNamedKeys) {
  EXPECT_EQ(engine::get_key_name(SDLK_z), "z");
  EXPECT_EQ(engine::get_key_name(SDLK_LEFT), "left");
  EXPECT_EQ(engine::get_key_name(SDLK_RETURN), "return");
  EXPECT_EQ(engine::key_code("enter"), SDLK_RETURN);
  EXPECT_EQ(engine::key_code("`"), SDLK_BACKQUOTE);
  EXPECT_EQ(engine::key_code("5"), SDLK_5);
  EXPECT_EQ(engine::key_code("nothing"), 0);
}

// SDL's own queue: typed text joins its key press, auto-repeat is dropped,
// wheel notches become buttons 4 and 5, and the mixer's end notices arrive
// with their pair.
TEST(SdlEvents, TextWheelAndMusicEndNotices) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  engine::SdlEventSource source;
  std::vector<engine::RawEvent> drained;
  source.poll(drained);  // whatever start-up queued

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&e);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::snprintf(t.text.text, sizeof t.text.text, "A");
  SDL_PushEvent(&t);
  SDL_Event repeat = e;  // the keyboard's auto-repeat of a held key
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  SDL_PushEvent(&t);
  e.key.keysym.sym = SDLK_LEFT;
  SDL_PushEvent(&e);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = -2;
  SDL_PushEvent(&w);
  engine::push_music_end_event(3);

  std::vector<engine::RawEvent> got;
  source.poll(got);
  SDL_Quit();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].type, engine::EventKind::KEYDOWN);
  EXPECT_EQ(got[0].unicode, "A");
  EXPECT_EQ(got[1].key, SDLK_LEFT);
  EXPECT_EQ(got[1].unicode, "");
  EXPECT_EQ(got[2].button, engine::MOUSE_WHEEL_DOWN);
  EXPECT_EQ(got[3].button, engine::MOUSE_WHEEL_DOWN);
  EXPECT_EQ(got[4].type, engine::EventKind::MUSIC_END);
  EXPECT_EQ(got[4].channel_pair, 3);
}

}  // namespace
}  // namespace qv
