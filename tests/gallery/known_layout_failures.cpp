#include "gallery/known_layout_failures.h"

namespace qv::gallery {

namespace {

using test::LayoutFault;
constexpr LayoutFault OVERLAP = LayoutFault::overlap;
constexpr LayoutFault EDGE = LayoutFault::off_canvas;
constexpr LayoutFault RAW_KEY = LayoutFault::raw_key;
constexpr LayoutFault UNLABELLED = LayoutFault::unlabelled_figure;
constexpr LayoutFault COVERED = LayoutFault::covered;

}  // namespace

const std::vector<KnownLayoutFailure>& known_layout_failures() {
  static const std::vector<KnownLayoutFailure> known = {
      // The count's pieces stand one after the other at their advances: the
      // text face's "5" casts its shadow into the first column of a "/" that
      // has no left bearing, and the "/" drawn after it covers that shadow.
      {"prep_pick_units", {OVERLAP, COVERED}, "the count's \"5\" shadows its \"/\", whose glyph then covers that shadow"},
      // The keys stand 8 pixels apart: a key reads apart from its neighbour
      // only when both draw at most 5 pixels of ink (shadow included) from
      // the same bearing, and the demo's faces draw many letters 6 wide.
      {"name_entry", {OVERLAP},
       "keys of 6 pixels of ink (\"R\", \"V\", \"X\", \"d\", \"3\") stand two pixels short of the next key"},
  };
  return known;
}

}  // namespace qv::gallery
