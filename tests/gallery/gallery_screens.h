#pragma once
// The gallery's screens: one row per screen and state worth seeing, each
// with the recipe that reaches it from the demo. A new screen is a new row
// of gallery_screens.cpp.

#include <string_view>
#include <vector>

namespace qv::gallery {

class GalleryRig;

struct GalleryScreen {
  std::string_view family;  // one contact sheet per family
  std::string_view name;    // unique; the picture's file name
  void (*reach)(GalleryRig&);
  // The screen puts a label beside every figure it shows, so a figure
  // without one is a fault.
  bool figures_labelled = false;
};

const std::vector<GalleryScreen>& gallery_screens();

}  // namespace qv::gallery
