#pragma once
// TrueTypeFace: the TrueType face a bitmap font falls back on for the
// characters its sheet lacks. Glyphs are rendered without anti-aliasing,
// plain or with a one-pixel outline, and memoised in one cache of 128
// entries shared by all faces.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/sdl_handles.h"
#include "engine/platform/surface.h"

namespace qv {

class TrueTypeFace {
 public:
  // The face at `path` in `size` points; null, with an error naming the
  // font and the file, when it cannot be opened.
  static std::shared_ptr<const TrueTypeFace> open(const std::filesystem::path& path, int size,
                                                  std::string_view font_nid);

  // The advance of the character alone, in pixels.
  int advance(std::string_view character) const;

  // The character on a new transparent surface `height` pixels high and as
  // wide as its advance, drawn at (0, 0) in `primary`.
  Surface render(std::string_view character, int height, engine::Color primary) const;
  // The same on a surface 2 pixels wider: the character in `secondary` at
  // (0, 1), (2, 1), (1, 0) and (1, 2), then in `primary` at (1, 1).
  Surface render_outlined(std::string_view character, int height, engine::Color primary,
                          engine::Color secondary) const;

  // Empties the shared glyph cache.
  static void clear_cache();

  TrueTypeFace(engine::TtfFontPtr font, std::uint64_t id) : font_(std::move(font)), id_(id) {}

 private:
  Surface render_glyphs(std::string_view character, int height, engine::Color primary,
                        const engine::Color* secondary) const;
  Surface solid(std::string_view character, engine::Color colour) const;

  engine::TtfFontPtr font_;
  std::uint64_t id_;  // tells faces apart in the shared cache
};

}  // namespace qv
