#pragma once
// FontSheet: one colour's glyph sheet of a font, either given as read or
// made from a recipe (the base sheet recoloured by a palette) the first
// time a glyph of that colour is drawn, so start-up recolours nothing and
// no sheet is kept that no text uses. The base font and its colour variants
// share the sheet, so it is made at most once.

#include <functional>
#include <utility>

#include "engine/platform/surface.h"

namespace qv {

class FontSheet {
 public:
  explicit FontSheet(Surface sheet) : sheet_(std::move(sheet)) {}
  explicit FontSheet(std::function<Surface()> make) : make_(std::move(make)) {}
  FontSheet(const FontSheet&) = delete;
  FontSheet& operator=(const FontSheet&) = delete;

  // The sheet, made now when it has not been yet.
  const Surface& get() const {
    if (make_) {
      sheet_ = make_();
      make_ = nullptr;
    }
    return sheet_;
  }
  bool made() const { return !make_; }

 private:
  mutable Surface sheet_;
  mutable std::function<Surface()> make_;
};

}  // namespace qv
