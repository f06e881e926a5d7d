#include "gallery/known_layout_failures.h"

namespace qv::gallery {

namespace {

using test::LayoutFault;
constexpr LayoutFault OVERLAP = LayoutFault::overlap;
constexpr LayoutFault EDGE = LayoutFault::off_canvas;
constexpr LayoutFault RAW_KEY = LayoutFault::raw_key;
constexpr LayoutFault UNLABELLED = LayoutFault::unlabelled_figure;

}  // namespace

const std::vector<KnownLayoutFailure>& known_layout_failures() {
  static const std::vector<KnownLayoutFailure> known = {
      {"objective", {EDGE}, "the counts and the unit's name (\"Alden\" reads \"Alder\") are cut at their pictures' edge"},
      {"unit_info", {UNLABELLED},
       "the map's picture still holds a region's turn figure from before the screen opened (not shown)"},
      {"unit_info_full_inventory", {UNLABELLED},
       "the map's picture still holds a region's turn figure from before the screen opened (not shown)"},
      {"unit_info_enemy_boss", {UNLABELLED},
       "the map's picture still holds a region's turn figure from before the screen opened (not shown)"},
      {"forecast", {UNLABELLED}, "a region's turn figure on the map has no label"},
      {"level_up", {UNLABELLED}, "the combat bars' and the experience bar's figures have pictures, not text, for labels"},
      {"prep_pick_units", {OVERLAP}, "the count's figures lean into its \"/\" (the card's text \"5/12\" is kept)"},
      {"name_entry", {OVERLAP}, "the demo's faces all draw \"W\" 9 pixels wide, wider than a key's 8-pixel cell"},
  };
  return known;
}

}  // namespace qv::gallery
