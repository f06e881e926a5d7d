#include "engine/platform/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/platform/platform_seams.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/platform_state.h"
#include "engine/platform/sdl_event_source.h"
#include "engine/platform/sdl_handles.h"
#include "engine/platform/sdl_surface.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"
#include "engine/platform/worker_thread.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv::engine {
namespace {

constexpr const char* kFullscreenAdvice =
    "Your screen is probably too small to activate fullscreen with this resolution. Close the "
    "engine and editor. Go to your saves/config.ini file and change the screensize variable to 1. "
    "Then try again.";

using Display = PlatformState::Display;

PlatformState& state() { return platform_state(); }

void apply_icon(SDL_Window* window, const Surface& icon) {
  if (icon.empty()) return;
  const SdlSurfacePtr view = sdl_view(icon);
  SDL_SetWindowIcon(window, view.get());
}

// The whole factor by which the window repeats each pixel of the picture,
// or 1 when the window is not such a multiple of it.
int whole_scale(Size picture, Size window) {
  if (picture.w <= 0 || picture.h <= 0 || window.w % picture.w != 0 || window.h % picture.h != 0) return 1;
  const int k = window.w / picture.w;
  return k >= 2 && window.h / picture.h == k ? k : 1;
}

// Repeats each of the w pixels twice along the row. Twice is the usual
// window scale and the one every frame pays for, so it gets a loop that
// doubles four pixels at a time where the processor allows.
void double_row(const std::uint32_t* from, int w, std::uint32_t* to) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 4 <= w; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x), _mm_unpacklo_epi32(four, four));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x + 4), _mm_unpackhi_epi32(four, four));
  }
#endif
  for (; x < w; ++x) to[2 * x] = to[2 * x + 1] = from[x];
}

// Writes the picture into the pixels k times larger: each pixel repeated k
// times along its row, then that row copied to the k - 1 rows below it.
void scale_into(const Surface& picture, int k, void* pixels, int pitch_bytes) {
  auto* out = static_cast<std::uint8_t*>(pixels);
  const int w = picture.get_width();
  const std::size_t row_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(k) * sizeof(std::uint32_t);
  for (int y = 0; y < picture.get_height(); ++y) {
    const std::uint32_t* from = picture.row(y);
    auto* first = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * k * pitch_bytes);
    std::uint32_t* to = first;
    if (k == 2)
      double_row(from, w, to);
    else
      for (int x = 0; x < w; ++x)
        for (int i = 0; i < k; ++i) *to++ = from[x];
    for (int i = 1; i < k; ++i) std::memcpy(reinterpret_cast<std::uint8_t*>(first) + i * pitch_bytes, first, row_bytes);
  }
}

SdlWindowPtr make_window(const std::string& title, Size size, Uint32 flags) {
  return SdlWindowPtr(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.w, size.h, SDL_WINDOW_SHOWN | flags));
}

}  // namespace

PlatformState& platform_state() {
  static PlatformState s;
  return s;
}

std::uint64_t sdl_session() { return state().sdl_session; }
void end_sdl_session() { ++state().sdl_session; }

const MixerParams& mixer_params() { return state().mixer; }

void simple_init() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    throw PlatformError(std::string("cannot start SDL: ") + SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
    QV_WARNING("Joysticks unavailable: {}", SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) QV_WARNING("Audio unavailable: {}", SDL_GetError());
  music_end_event_type();
}

void init() {
  const int n = std::clamp(platform_settings().sound_buffer_size(), 0, 16);
  state().mixer = MixerParams{44100, AUDIO_S16SYS, 2, 128 << n};
  simple_init();
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
    QV_WARNING("PNG support did not start: {}", IMG_GetError());
  if (!TTF_WasInit() && TTF_Init() != 0) QV_WARNING("TrueType text did not start: {}", TTF_GetError());
  QV_INFO("Engine Init Completed");
}

void set_on_end(std::function<void()> on_end) { platform_seams().on_end = std::move(on_end); }

void set_standalone(bool standalone) { platform_seams().standalone = standalone; }
bool is_standalone() { return platform_seams().standalone; }

void terminate(bool crash) {
  PlatformState& s = state();
  join_worker_threads();
  const PlatformSeams& installed = platform_seams();
  if (installed.on_end) installed.on_end();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    while (Mix_QuerySpec(&frequency, &format, &channels) != 0) Mix_CloseAudio();
  }
  s.display.reset();
  release_system_font();
  if (TTF_WasInit()) TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  end_sdl_session();
  if (installed.standalone) std::exit(crash ? EXIT_FAILURE : EXIT_SUCCESS);
}

void set_icon(const Surface& image) {
  PlatformState& s = state();
  s.icon = copy_surface(image);
  if (s.display) apply_icon(s.display->window.get(), *s.icon);
}

void set_title(const std::string& text) {
  PlatformState& s = state();
  s.title = text;
  if (s.display) SDL_SetWindowTitle(s.display->window.get(), text.c_str());
}

const std::string& get_title() { return state().title; }

Size get_screensize(bool init) {
  if (init || !display_open()) {
    const int k = window_scale();
    return {WINWIDTH * k, WINHEIGHT * k};
  }
  return get_screen_size();
}

void build_display(Size size) {
  PlatformState& s = state();
  s.display.reset();
  Display display;
  if (platform_settings().fullscreen()) {
    display.window = make_window(s.title, size, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!display.window) {
      QV_ERROR("Cannot open a full-screen window: {}", SDL_GetError());
      QV_ERROR("{}", kFullscreenAdvice);
    }
  }
  if (!display.window) display.window = make_window(s.title, size, 0);
  if (!display.window) throw PlatformError(std::string("cannot open the window: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  display.renderer.reset(SDL_CreateRenderer(display.window.get(), -1, 0));
  if (!display.renderer) display.renderer.reset(SDL_CreateRenderer(display.window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!display.renderer) throw PlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_RendererInfo info{};
  display.software = SDL_GetRendererInfo(display.renderer.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (s.icon) apply_icon(display.window.get(), *s.icon);
  s.display = std::move(display);
}

bool display_open() { return state().display.has_value(); }

Size get_screen_size() {
  const auto& display = state().display;
  if (!display) return {0, 0};
  Size size;
  SDL_GetWindowSize(display->window.get(), &size.w, &size.h);
  return size;
}

void push_display(const Surface& surface, Size size) {
  auto& display = state().display;
  if (!display || surface.empty()) return;
  // A software renderer scales through a general stretch loop; at a whole
  // multiple of the picture's size, repeating its pixels by hand into a
  // texture as large as the window is several times cheaper, and the copy
  // below then only moves rows.
  const int k = display->software ? whole_scale(surface.get_size(), size) : 1;
  const Size texture_size = k > 1 ? size : surface.get_size();
  if (!display->texture || display->texture_size != texture_size) {
    // The frame's pixels as opaque XRGB, the usual window format: the
    // copy then needs no conversion of each pixel.
    display->texture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, texture_size.w, texture_size.h));
    if (!display->texture) throw PlatformError(std::string("cannot make the screen texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(display->texture.get(), SDL_BLENDMODE_NONE);
    display->texture_size = texture_size;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (k > 1 && SDL_LockTexture(display->texture.get(), nullptr, &pixels, &pitch) == 0) {
    scale_into(surface, k, pixels, pitch);
    SDL_UnlockTexture(display->texture.get());
  } else if (k > 1) {
    throw PlatformError(std::string("cannot fill the screen texture: ") + SDL_GetError());
  } else {
    SDL_UpdateTexture(display->texture.get(), nullptr, surface.row(0), surface.pitch() * 4);
  }
  // The copy covers the whole window without blending, so nothing needs
  // clearing first.
  const SDL_Rect target{0, 0, size.w, size.h};
  SDL_RenderCopy(display->renderer.get(), display->texture.get(), nullptr, &target);
}

Surface read_display() {
  auto& display = state().display;
  if (!display) return Surface(0, 0, false);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(display->renderer.get(), &w, &h);
  Surface out(w, h, false);
  if (SDL_RenderReadPixels(display->renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.row(0),
                           out.pitch() * 4) != 0)
    throw PlatformError(std::string("cannot read the window back: ") + SDL_GetError());
  return out.convert();
}

void update_display() {
  auto& display = state().display;
  if (display) SDL_RenderPresent(display->renderer.get());
}

void remove_display() { state().display.reset(); }

}  // namespace qv::engine
