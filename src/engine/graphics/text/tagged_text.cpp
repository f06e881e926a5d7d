/*
 * Measures, slices and draws text held as chunks, each with one font and a shared list of effects.
 * append_chunk gathers the size, the cycle period, the largest offsets and the distinct effects
 * that drawing and updating later rely on. Drawing only reads the state the effects have at that
 * moment; update_effects moves them on, so it belongs to the frame loop, not to draw. draw_at
 * either draws the chunks straight to the target or blits a picture kept under the current cycle
 * position, making that picture on the first visit.
 */
#include "engine/graphics/text/tagged_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/utf8.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The height of a cached picture before the offsets are added.
constexpr double kCachedLineHeight = 16.0;

bool& global_caching_flag() {
  static bool on = true;
  return on;
}

// Strips only the space character, not tabs or line breaks. The result is a view into the
// argument's characters, and empty when there are only spaces.
std::string_view trim_spaces(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2.
int cut(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

// --- chunk -----------------------------------------------------------------

TaggedTextChunk::TaggedTextChunk(std::string text, std::string font, std::shared_ptr<const TextEffectList> effects)
    : text_(std::move(text)),
      font_(std::move(font)),
      effects_(effects ? std::move(effects) : std::make_shared<const TextEffectList>()),
      size_(utf8::length(text_)) {}

// A start past the chunk's end also lands in the empty case, so TaggedText::slice can offer its
// range to each chunk without checking for overlap first. The piece takes the same effect list
// pointer and therefore moves in step with its source.
std::optional<TaggedTextChunk> TaggedTextChunk::slice(std::size_t start, std::size_t stop) const {
  stop = std::min(stop, size_);
  if (start >= stop) return std::nullopt;
  return TaggedTextChunk(std::string(utf8::substr(text_, start, stop)), font_, effects_);
}

// A font that can't be resolved counts as width 0, so the next chunk starts at the same place.
int TaggedTextChunk::width() const {
  if (font_ == kIconFont) return kIconWidth;
  const BmpFont* font = fonts().resolve(font_);
  return font ? font->width(text_) : 0;
}

int TaggedTextChunk::ink_width() const {
  if (font_ == kIconFont) return kIconWidth;
  const BmpFont* font = fonts().resolve(font_);
  return font ? font->ink_width(text_) : 0;
}

int TaggedTextChunk::draw(Surface& surf, double left, double top) const {
  TextSettings settings;
  settings.apply(*effects_);
  // The offset is added before cutting: left 10 with offset -0.5 becomes 9, whereas cutting the
  // offset alone would leave 10.
  const engine::Point pos{cut(left + settings.offset.x), cut(top + settings.offset.y)};
  if (font_ == kIconFont) {
    draw_icon_by_alias(surf, trim_spaces(text_), pos);
  } else if (const BmpFont* font = fonts().resolve(font_)) {
    font->blit(text_, surf, pos, settings.color);
  }
  // The plain width goes back without the offset, so a moving chunk does not push its neighbours.
  return width();
}

std::string TaggedTextChunk::str() const {
  std::string effects;
  for (std::size_t i = 0; i < effects_->size(); ++i) {
    if (i > 0) effects += ", ";
    effects += (*effects_)[i]->str();
  }
  return fmt::format("{}({}, [{}])", text_, font_, effects);
}

// --- tagged text -----------------------------------------------------------

std::shared_ptr<TaggedText> TaggedText::operator[](const TextKey& key) {
  if (const auto* slice_key = std::get_if<TextSlice>(&key)) {
    if (slice_key->step) throw ValueError(fmt::format("no support for indexing with a custom step {}", *slice_key->step));
    return slice(slice_key->start, slice_key->stop);
  }
  std::int64_t index = 0;
  if (const auto* position = std::get_if<std::int64_t>(&key)) {
    index = *position;
  } else {
    const Value& value = std::get<Value>(key);
    if (!value.is_int())
      throw ValueError(fmt::format("only supports integer or slice keys not {}", kind_name(value.kind())));
    index = value.as_int();
  }
  // Only the upper bound is tested here. A position of -1 goes on to slice(-1, 0), which refuses
  // it, and index + 1 can't overflow because index is below the size.
  if (index >= static_cast<std::int64_t>(size_)) throw std::out_of_range("TaggedText index out of range");
  return slice(index, index + 1);
}

// Walks the chunks while rewriting the range relative to the next one. With chunks "abc" and
// "defg", slice(2, 5) takes "c", turns the range into 0 to 2, takes "de", and stops as stop falls
// to -2.
std::shared_ptr<TaggedText> TaggedText::slice(std::optional<std::int64_t> start_key,
                                              std::optional<std::int64_t> stop_key) {
  const std::int64_t length = static_cast<std::int64_t>(size_);
  std::int64_t start = start_key.value_or(0);
  std::int64_t stop = stop_key.value_or(std::max(start, length));
  if (start < 0 || stop < 0) throw ValueError(fmt::format("no support for negative indexes {}:{}", start, stop));
  if (start >= stop) return create();
  // The full range hands out this very object, so appending to the result changes the original
  // too. A partial slice is a new text whose caching starts off.
  if (start == 0 && stop >= length) return shared_from_this();
  auto part = create();
  for (const TaggedTextChunk& chunk : chunks_) {
    if (auto piece = chunk.slice(static_cast<std::size_t>(start), static_cast<std::size_t>(stop)))
      part->append_chunk(std::move(*piece));
    const auto chunk_size = static_cast<std::int64_t>(chunk.size());
    // Clamped at 0 because the chunk takes unsigned positions, where a negative start would turn
    // into a huge one. The break below guards stop in the same way.
    start = std::max<std::int64_t>(start - chunk_size, 0);
    stop -= chunk_size;
    if (stop <= 0) break;
  }
  return part;
}

void TaggedText::append(std::string text, std::string font, std::shared_ptr<const TextEffectList> effects) {
  append_chunk(TaggedTextChunk(std::move(text), std::move(font), std::move(effects)));
}

// Reads the chunk's effects before moving it into the list. Periods 1 and 30 combine to 30; adding
// jitter's 1000003 gives 30000090. The offsets keep the largest value for each direction
// separately.
void TaggedText::append_chunk(TaggedTextChunk chunk) {
  size_ += chunk.size();
  for (const TextEffectPtr& effect : chunk.effects()) {
    cycle_period_ = std::lcm(cycle_period_, effect->cycle_period());
    const MaxOffset reach = effect->max_offset();
    for (std::size_t i = 0; i < max_offset_.size(); ++i) max_offset_[i] = std::max(max_offset_[i], reach[i]);
    // Compares pointers, not settings: an effect shared by ten chunks is listed once, while two
    // separate effects with equal arguments are both listed.
    if (std::find(distinct_effects_.begin(), distinct_effects_.end(), effect) == distinct_effects_.end())
      distinct_effects_.push_back(effect);
  }
  chunks_.push_back(std::move(chunk));
}

int TaggedText::width() const {
  int total = 0;
  for (const TaggedTextChunk& chunk : chunks_) total += chunk.width();
  return total;
}

// The ink of any chunk may reach furthest, not just the last. Widths 10 and 4 with inks 13 and 2
// give max(13, 10 + 2) = 13.
int TaggedText::ink_width() const {
  int pen = 0;
  int reach = 0;
  for (const TaggedTextChunk& chunk : chunks_) {
    reach = std::max(reach, pen + chunk.ink_width());
    pen += chunk.width();
  }
  return reach;
}

// Slices share these effect objects, so updating both a text and its slice in one frame advances
// the shared effects twice.
void TaggedText::update_effects() {
  for (const TextEffectPtr& effect : distinct_effects_) effect->update();
}

// Judges the period as it is now and overwrites an earlier force_enable_caching. Later appends
// don't repeat the check, so call it once the text is complete.
bool TaggedText::set_caching_if_recommended() {
  caching_ = cycle_period_ <= RECOMMENDED_CYCLE_PERIOD;
  return caching_;
}

bool TaggedText::set_caching_if_under_max_threshold() {
  caching_ = cycle_period_ <= MAX_RECOMMENDED_CYCLE_PERIOD;
  return caching_;
}

Surface& TaggedText::draw(Surface& surf, engine::Point topleft, HAlignment align) {
  return draw_at(surf, topleft, engine::get_time() / FRAMERATE, nullptr, align);
}

Surface& TaggedText::test_draw(Surface& surf, engine::Point topleft, std::int64_t cache_counter, Surface test_surf,
                               HAlignment align) {
  return draw_at(surf, topleft, cache_counter, &test_surf, align);
}

void TaggedText::draw_chunks(Surface& surf, double left, double top) const {
  for (const TaggedTextChunk& chunk : chunks_) left += chunk.draw(surf, left, top);
}

// Alignment uses the advance width, not the ink: a width of 15 centred moves x left by 7.
Surface& TaggedText::draw_at(Surface& surf, engine::Point topleft, std::int64_t counter, Surface* test_surf,
                             HAlignment align) {
  int x = topleft.x;
  if (align == HAlignment::CENTER) x -= width() / 2;
  if (align == HAlignment::RIGHT) x -= width();
  if (!caching_ || !global_caching()) {
    draw_chunks(surf, x, topleft.y);
    return surf;
  }
  const auto [north, east, south, west] = max_offset_;
  // Brings negative counters into range as well: with a period of 30, 61 gives 1 and -1 gives 29.
  const std::int64_t index = ((counter % cycle_period_) + cycle_period_) % cycle_period_;
  auto it = cache_.find(index);
  if (it == cache_.end()) {
    // Reached only on a miss, so pictures already stored are still used when the cache is full.
    if (cache_.size() >= kMaxCachedSurfaces) {
      if (!cache_full_reported_) {
        cache_full_reported_ = true;
        QV_WARNING("Tagged text \"{}\" holds {} cached pictures; further frames are drawn uncached", str(),
                   kMaxCachedSurfaces);
      }
      draw_chunks(surf, x, topleft.y);
      return surf;
    }
    // The offsets become margins. Ink 40 wide under a 3.5 vertical wave gives a picture 41 by 23:
    // 40 + 0 + 0 + 1 and 16 + 3.5 + 3.5.
    Surface picture = test_surf ? *test_surf
                                : engine::create_surface({cut(ink_width() + west + east + 1), cut(kCachedLineHeight + north + south)},
                                                         true);
    // Starting at the west and north margins leaves room for moves to the left and up; the blit
    // below takes the same margins off again.
    draw_chunks(picture, west, north);
    // The picture freezes the effects' state of this moment; later visits to this position reuse
    // it without asking the effects.
    it = cache_.emplace(index, std::move(picture)).first;
  }
  engine::blit(surf, it->second, {cut(x - west), cut(topleft.y - north)});
  return surf;
}

std::string TaggedText::str() const {
  std::string out;
  for (const TaggedTextChunk& chunk : chunks_) out += chunk.str();
  return out;
}

// Switching off only bypasses the caches; stored pictures stay and are used again once it is back
// on.
void TaggedText::set_global_caching(bool on) { global_caching_flag() = on; }
bool TaggedText::global_caching() { return global_caching_flag(); }

}  // namespace qv
