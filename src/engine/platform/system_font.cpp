/*
 * Finds and opens the platform's fallback font and turns plain text into pictures with it. The
 * font, a flag for a failed start and the finished pictures all live in platform_state().
 * write_system_msg takes its picture from rendered_system_msg, which on a miss lays out the words,
 * draws them and stores the result. release_system_font drops all three, so the next message
 * starts afresh.
 */
#include "engine/platform/system_font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/platform_state.h"
#include "engine/platform/sdl_handles.h"
#include "engine/platform/sdl_surface.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv::engine {
namespace {

constexpr const char* kFontFile = "DejaVuSans.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";


// The parts are views into text, so text must outlive them. Neighbouring separators give empty
// parts: "a  b" split at spaces gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::filesystem::path system_font_path() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates = {fs::path(kFontFile), fs::path("assets") / kFontFile};
  if (const char* source = std::getenv("QV_SOURCE_DIR")) candidates.push_back(fs::path(source) / "assets" / kFontFile);
  candidates.emplace_back(kSystemFont);
  for (const fs::path& p : candidates) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return {};
}

// A failure is remembered, so later calls return null at once without searching the disk and
// logging again until release_system_font clears the flag.
TTF_Font* get_system_font() {
  PlatformState& s = platform_state();
  if (s.system_font) return s.system_font.get();
  if (s.system_font_failed) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    QV_ERROR("TrueType text did not start: {}", TTF_GetError());
    s.system_font_failed = true;
    return nullptr;
  }
  const std::filesystem::path path = system_font_path();
  if (path.empty()) {
    QV_ERROR("No system font file {} found", kFontFile);
    s.system_font_failed = true;
    return nullptr;
  }
  s.system_font.reset(TTF_OpenFont(path.string().c_str(), SYSTEM_FONT_SIZE));
  if (!s.system_font) {
    QV_ERROR("Cannot open system font {}: {}", path.string(), TTF_GetError());
    s.system_font_failed = true;
  }
  return s.system_font.get();
}

void release_system_font() {
  PlatformState& s = platform_state();
  s.system_font.reset();
  s.system_font_failed = false;
  s.system_messages.clear();
}

std::vector<MessageWord> layout_system_msg(std::string_view text, int width,
                                       const std::function<int(std::string_view)>& measure) {
  std::vector<MessageWord> runs;
  int x = 0, y = 0;
  bool emphasis = false;
  for (std::string_view line : split(text, '\n')) {
    for (std::string_view word : split(line, ' ')) {
      // Emphasis goes on before the word is stored and off only after, so in "**Stop now** please"
      // both "Stop" and "now" are green and "please" is white.
      if (word.substr(0, 2) == "**") emphasis = true;
      std::string_view core = word;
      while (!core.empty() && core.front() == '*') core.remove_prefix(1);
      while (!core.empty() && core.back() == '*') core.remove_suffix(1);
      std::string shown(core);
      shown += ' ';
      // The trailing space counts towards the width: at x 70 of 100, a word measuring 34 with its
      // space gives 104 and wraps.
      const int w = measure(shown);
      if (x + w > width) {
        x = 0;
        y += SYSTEM_FONT_SIZE;
      }
      runs.push_back({shown, x, y, emphasis});
      x += w;
      if (word.size() >= 2 && word.substr(word.size() - 2) == "**") emphasis = false;
    }
    y += SYSTEM_FONT_SIZE;
    x = 0;
  }
  return runs;
}

namespace {

void render_system_msg(Surface& surface, std::string_view text) {
  fill(surface, {0, 0, 0, 255});
  TTF_Font* font = get_system_font();
  if (!font) return;
  // TTF_SizeUTF8 needs a terminated string, which a view does not promise, hence the copy.
  const auto measure = [font](std::string_view s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h);
    return w;
  };
  for (const MessageWord& run : layout_system_msg(text, surface.get_width(), measure)) {
    // Empty words and words made only of stars come out as a lone space; they take up width but
    // need no drawing.
    if (run.text.find_first_not_of(' ') == std::string::npos) continue;  // nothing visible
    const SDL_Color colour = run.emphasis ? SDL_Color{0, 255, 0, 255} : SDL_Color{255, 255, 255, 255};
    const SdlSurfacePtr rendered(TTF_RenderUTF8_Blended(font, run.text.c_str(), colour));
    if (!rendered) continue;
    blit(surface, from_sdl(rendered.get()), {run.x, run.y});
  }
}

}  // namespace

const Surface& rendered_system_msg(std::string_view text, Size size, bool per_pixel_alpha) {
  RenderedMessages& messages = platform_state().system_messages;
  if (const Surface* done = messages.find(text, size, per_pixel_alpha)) return *done;
  Surface picture(size.w, size.h, per_pixel_alpha);
  render_system_msg(picture, text);
  return messages.store(text, std::move(picture));
}

Surface& write_system_msg(Surface& surface, std::string_view text) {
  // The message clears the whole surface first, so its picture does not
  // depend on what the surface held: the picture's pixels are copied in.
  const Surface& picture = rendered_system_msg(text, surface.get_size(), surface.has_per_pixel_alpha());
  // Copied row by row because the surface may be a view whose rows lie apart in its parent's
  // pixels.
  for (int y = 0; y < picture.get_height(); ++y)
    std::copy_n(picture.row(y), picture.get_width(), surface.row(y));
  return surface;
}

}  // namespace qv::engine
