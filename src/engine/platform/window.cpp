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

// Writes row y of the picture into the pixels k times larger: each pixel
// repeated k times along its row, then that row copied to the k - 1 rows
// below it.
void scale_row(const Surface& picture, int y, int k, void* pixels, int pitch_bytes) {
  auto* out = static_cast<std::uint8_t*>(pixels);
  const int w = picture.get_width();
  const std::size_t row_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(k) * sizeof(std::uint32_t);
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
  // A window a whole number of times the screen's size (every windowed
  // scale) is filled by hand, a changed row at a time, and only the changed
  // rows are sent: no more than a copy of those pixels, where a renderer
  // uploads and scales the whole picture every frame (on the processor,
  // too, where the graphics driver is a software one). A renderer scales
  // into windows of any other size.
  Size window_size{};
  SDL_GetWindowSize(display.window.get(), &window_size.w, &window_size.h);
  const bool whole_multiple = window_size.w > 0 && window_size.w % WINWIDTH == 0 &&
                              window_size.h % WINHEIGHT == 0 && window_size.w / WINWIDTH == window_size.h / WINHEIGHT;
  if (!whole_multiple)
    display.renderer.reset(SDL_CreateRenderer(display.window.get(), -1, 0));
  else
    // The window's surface is then the window system's own shared memory,
    // not a texture a renderer would upload whole at every present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_RendererInfo info{};
  if (display.renderer && SDL_GetRendererInfo(display.renderer.get(), &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    // A software renderer would scale into a texture of its own and then
    // copy that whole texture into the window's surface every frame: the
    // picture goes straight into that surface instead.
    display.renderer.reset();
  }
  if (!display.renderer && !SDL_GetWindowSurface(display.window.get()))
    throw PlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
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

namespace {

// Whether the surface stores a pixel as one 32-bit word laid out as ours
// (the top byte unused or alpha), so picture rows can be written into it.
bool takes_our_words(const SDL_Surface& target) {
  const SDL_PixelFormat& f = *target.format;
  return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000u && f.Gmask == 0x0000FF00u && f.Bmask == 0x000000FFu;
}

// The picture scaled to fill the window's own surface: each pixel repeated
// by hand at a whole scale, else through SDL's nearest-pixel stretch. The
// surface keeps what it shows from one present to the next, so at a whole
// scale only the rows that differ from the picture shown are written.
void push_to_window_surface(PlatformState::Display& display, const Surface& surface) {
  SDL_Surface* target = SDL_GetWindowSurface(display.window.get());
  if (!target) throw PlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  const Size window{target->w, target->h};
  const int k = whole_scale(surface.get_size(), window);
  const bool fits = surface.get_width() * k == window.w && surface.get_height() * k == window.h;
  if (fits && takes_our_words(*target)) {
    const bool known = display.shown_on == target && display.shown_window == window &&
                       display.shown.get_size() == surface.get_size();
    if (display.shown.get_size() != surface.get_size()) display.shown = create_surface(surface.get_size());
    display.shown_on = target;
    display.shown_window = window;
    const std::size_t row_bytes = static_cast<std::size_t>(surface.get_width()) * sizeof(std::uint32_t);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
      throw PlatformError(std::string("cannot fill the window: ") + SDL_GetError());
    for (int y = 0; y < surface.get_height(); ++y) {
      if (known && std::memcmp(surface.row(y), display.shown.row(y), row_bytes) == 0) continue;
      scale_row(surface, y, k, target->pixels, target->pitch);
      std::memcpy(display.shown.row(y), surface.row(y), row_bytes);
      // Neighbouring changed rows go to the screen as one rectangle.
      std::vector<SDL_Rect>& changed = display.changed_rows;
      if (!changed.empty() && changed.back().y + changed.back().h == y * k)
        changed.back().h += k;
      else
        changed.push_back({0, y * k, window.w, k});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return;
  }
  const SdlSurfacePtr view = sdl_view(surface);
  SDL_SetSurfaceBlendMode(view.get(), SDL_BLENDMODE_NONE);
  SDL_Rect whole{0, 0, window.w, window.h};
  if (SDL_BlitScaled(view.get(), nullptr, target, &whole) != 0)
    throw PlatformError(std::string("cannot fill the window: ") + SDL_GetError());
  // Only the whole-scale path reads what is shown.
  display.shown_on = nullptr;
  display.changed_rows.assign(1, whole);
}

// Whether the picture is the one last uploaded to the texture; if not, it
// is remembered as the one uploaded now.
bool same_as_shown(PlatformState::Display& display, const Surface& surface) {
  const std::size_t row_bytes = static_cast<std::size_t>(surface.get_width()) * sizeof(std::uint32_t);
  bool same = display.shown.get_size() == surface.get_size();
  if (!same) display.shown = create_surface(surface.get_size());
  for (int y = 0; y < surface.get_height(); ++y) {
    if (same && std::memcmp(surface.row(y), display.shown.row(y), row_bytes) == 0) continue;
    same = false;
    std::memcpy(display.shown.row(y), surface.row(y), row_bytes);
  }
  return same;
}

}  // namespace

void push_display(const Surface& surface, Size size) {
  auto& display = state().display;
  if (!display || surface.empty()) return;
  if (!display->renderer) {
    push_to_window_surface(*display, surface);
    return;
  }
  const bool unchanged = same_as_shown(*display, surface);
  const bool texture_fresh = !display->texture || display->texture_size != surface.get_size();
  if (unchanged && !texture_fresh && !display->stale) return;
  display->stale = false;
  if (texture_fresh) {
    // The frame's pixels as opaque XRGB, the usual window format: the
    // copy then needs no conversion of each pixel.
    display->texture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STREAMING, surface.get_width(), surface.get_height()));
    if (!display->texture) throw PlatformError(std::string("cannot make the screen texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(display->texture.get(), SDL_BLENDMODE_NONE);
    display->texture_size = surface.get_size();
  }
  SDL_UpdateTexture(display->texture.get(), nullptr, surface.row(0), surface.pitch() * 4);
  // The copy covers the whole window without blending, so nothing needs
  // clearing first.
  const SDL_Rect target{0, 0, size.w, size.h};
  SDL_RenderCopy(display->renderer.get(), display->texture.get(), nullptr, &target);
  display->texture_changed = true;
}

void invalidate_display() {
  auto& display = state().display;
  if (!display) return;
  // The next push writes every row and the next present sends them all.
  display->shown_on = nullptr;
  display->stale = true;
}

Surface read_display() {
  auto& display = state().display;
  if (!display) return Surface(0, 0, false);
  if (!display->renderer) {
    SDL_Surface* shown = SDL_GetWindowSurface(display->window.get());
    if (!shown) throw PlatformError(std::string("cannot read the window back: ") + SDL_GetError());
    Surface out(shown->w, shown->h, false);
    if (SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                          SDL_PIXELFORMAT_ARGB8888, out.row(0), out.pitch() * 4) != 0)
      throw PlatformError(std::string("cannot read the window back: ") + SDL_GetError());
    return out.convert();
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(display->renderer.get(), &w, &h);
  // An unchanged frame was not copied again; the texture still holds it.
  if (display->texture && !display->texture_changed) {
    const SDL_Rect whole{0, 0, w, h};
    SDL_RenderCopy(display->renderer.get(), display->texture.get(), nullptr, &whole);
  }
  Surface out(w, h, false);
  if (SDL_RenderReadPixels(display->renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.row(0),
                           out.pitch() * 4) != 0)
    throw PlatformError(std::string("cannot read the window back: ") + SDL_GetError());
  return out.convert();
}

void update_display() {
  auto& display = state().display;
  if (!display) return;
  if (display->renderer) {
    if (!display->texture_changed) return;
    SDL_RenderPresent(display->renderer.get());
    display->texture_changed = false;
    return;
  }
  std::vector<SDL_Rect>& changed = display->changed_rows;
  if (changed.empty()) return;
  SDL_UpdateWindowSurfaceRects(display->window.get(), changed.data(), static_cast<int>(changed.size()));
  changed.clear();
}

void remove_display() { state().display.reset(); }

}  // namespace qv::engine
