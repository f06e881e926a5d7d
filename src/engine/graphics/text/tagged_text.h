#pragma once
// TaggedText: styled text parsed once (parse_styled_text) into chunks,
// each with one font (or the icon pseudo-font "icon") and a list of text
// effects. It measures itself, cuts into pieces by character position
// (a dialog box types its text letter by letter and line by line), and
// draws with its effects animated.
//
// Effect lists and effect objects are shared, never copied: every chunk
// made under one tag state, and every slice of it, holds the same objects,
// so update_effects() advances each effect once a frame for all of them.
//
// With its cache on, a tagged text keeps one picture per frame of its
// effects' common cycle (the cycle position is the frame count of the
// engine clock modulo the cycle period) and then costs one blit a frame.
// A cached picture is 16 pixels high plus the largest offsets, whatever
// the font's height. At most kMaxCachedSurfaces pictures are kept; later
// cycle positions are drawn without the cache (one warning).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/graphics/text/text_effects.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"
#include "utilities/value.h"

namespace qv {

// The name of the pseudo-font whose text is an icon name.
inline constexpr std::string_view kIconFont = "icon";
// The width an inline icon takes.
inline constexpr int kIconWidth = 16;
// The most pictures one tagged text caches.
inline constexpr std::size_t kMaxCachedSurfaces = 600;

class TaggedTextChunk {
 public:
  TaggedTextChunk(std::string text, std::string font, std::shared_ptr<const TextEffectList> effects);

  const std::string& text() const { return text_; }
  const std::string& font() const { return font_; }
  const TextEffectList& effects() const { return *effects_; }
  const std::shared_ptr<const TextEffectList>& shared_effects() const { return effects_; }
  // The number of characters.
  std::size_t size() const { return size_; }

  // Characters [start, stop), cut to the chunk, with the same font and
  // effect list; nothing when that is empty.
  std::optional<TaggedTextChunk> slice(std::size_t start, std::size_t stop) const;

  // The font's width of the text, or 16 for an icon.
  int width() const;
  // The width its ink needs (see BmpFont::ink_width).
  int ink_width() const;
  // Applies the effects to fresh settings and draws at topleft plus the
  // offset (cut toward zero): an icon by its name trimmed of spaces, text
  // in the settings' colour. Returns width().
  int draw(Surface& surf, double left, double top) const;

  // "text(font, [effect, ...])"
  std::string str() const;

 private:
  std::string text_;
  std::string font_;
  std::shared_ptr<const TextEffectList> effects_;
  std::size_t size_;
};

// A range of character positions; nothing for a bound means its default.
struct TextSlice {
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> stop;
  std::optional<std::int64_t> step;  // refused when given
};
// What a tagged text can be indexed by: a position, a range, or any other
// value (refused).
using TextKey = std::variant<std::int64_t, TextSlice, Value>;

class TaggedText : public std::enable_shared_from_this<TaggedText> {
 public:
  static std::shared_ptr<TaggedText> create() { return std::shared_ptr<TaggedText>(new TaggedText()); }

  // The number of characters.
  std::size_t size() const { return size_; }
  const std::vector<TaggedTextChunk>& chunks() const { return chunks_; }
  auto begin() const { return chunks_.begin(); }
  auto end() const { return chunks_.end(); }

  // A position i (0 <= i < size) gives the one-character text at i; a
  // range gives slice(start, stop). Errors: a step, "no support for
  // indexing with a custom step <step>"; another key, "only supports
  // integer or slice keys not <type>" (ValueError); a position at or
  // past the end, std::out_of_range; negative positions, "no support for
  // negative indexes <start>:<stop>" (ValueError).
  std::shared_ptr<TaggedText> operator[](const TextKey& key);
  // Characters [start, stop): an empty start is 0, an empty stop the
  // larger of start and the size. This same text when the range covers
  // it all; a new empty text when start >= stop.
  std::shared_ptr<TaggedText> slice(std::optional<std::int64_t> start, std::optional<std::int64_t> stop);

  void append(std::string text, std::string font, std::shared_ptr<const TextEffectList> effects);
  // Adds the chunk and folds its effects into the cycle period (least
  // common multiple) and the largest offsets.
  void append_chunk(TaggedTextChunk chunk);

  int width() const;
  // The width a picture needs to hold all the chunks' ink.
  int ink_width() const;
  // Calls update() once on every distinct effect of the chunks.
  void update_effects();
  std::int64_t get_cycle_period() const { return cycle_period_; }
  const MaxOffset& max_offset() const { return max_offset_; }

  // The cache on when the cycle period is at most 240 frames (600 for
  // the second), off otherwise; returns whether it is on.
  bool set_caching_if_recommended();
  bool set_caching_if_under_max_threshold();
  void force_enable_caching() { caching_ = true; }
  bool caching_enabled() const { return caching_; }
  std::size_t cached_surfaces() const { return cache_.size(); }

  // Draws at topleft (x shifted left by width / 2, rounded down, for
  // CENTER and by the width for RIGHT), the cycle position from the
  // engine clock. Returns surf.
  Surface& draw(Surface& surf, engine::Point topleft, HAlignment align = HAlignment::LEFT);
  // The same at the given cycle counter; a picture the cache lacks is
  // drawn into test_surf, which the cache then keeps.
  Surface& test_draw(Surface& surf, engine::Point topleft, std::int64_t cache_counter, Surface test_surf,
                     HAlignment align = HAlignment::LEFT);

  // The chunks' text forms one after the other.
  std::string str() const;

  // One switch for all tagged texts: while off, none uses its cache.
  static void set_global_caching(bool on);
  static bool global_caching();

 private:
  TaggedText() = default;
  Surface& draw_at(Surface& surf, engine::Point topleft, std::int64_t counter, Surface* test_surf, HAlignment align);
  void draw_chunks(Surface& surf, double left, double top) const;

  std::vector<TaggedTextChunk> chunks_;
  std::vector<TextEffectPtr> distinct_effects_;
  std::size_t size_ = 0;
  std::int64_t cycle_period_ = 1;
  MaxOffset max_offset_{};
  bool caching_ = false;
  bool cache_full_reported_ = false;
  std::unordered_map<std::int64_t, Surface> cache_;
};

}  // namespace qv
