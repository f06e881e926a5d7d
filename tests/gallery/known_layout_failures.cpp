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
      {"prep_pick_units", {OVERLAP, COVERED}, "the count's figures lean into its \"/\" (the card's text \"5/12\" is kept)"},
  };
  return known;
}

}  // namespace qv::gallery
