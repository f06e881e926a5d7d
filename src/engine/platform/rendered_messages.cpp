/*
 * Caches rendered texts in a small ring that is searched in full and overwritten oldest first.
 */
#include "engine/platform/rendered_messages.h"

#include <utility>

namespace qv::engine {

const Surface* RenderedMessages::find(std::string_view text, Size size, bool per_pixel_alpha) const {
  for (const Entry& entry : entries_)
    if (entry.picture.get_width() == size.w && entry.picture.get_height() == size.h &&
        entry.picture.has_per_pixel_alpha() == per_pixel_alpha && entry.text == text)
      return &entry.picture;
  return nullptr;
}

// The returned reference holds until the next store or clear, since growing the vector can move
// the entries.
const Surface& RenderedMessages::store(std::string_view text, Surface picture) {
  Entry* slot = nullptr;
  if (entries_.size() < kCapacity) {
    slot = &entries_.emplace_back();
  } else {
    // Once eight are held, the ninth picture replaces entry 0, the tenth entry 1, and so on round.
    slot = &entries_[next_replaced_];
    next_replaced_ = (next_replaced_ + 1) % kCapacity;
  }
  slot->text.assign(text);
  slot->picture = std::move(picture);
  return slot->picture;
}

void RenderedMessages::clear() {
  entries_.clear();
  next_replaced_ = 0;
}

}  // namespace qv::engine
