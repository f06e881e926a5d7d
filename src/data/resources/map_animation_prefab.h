#pragma once
// MapAnimationPrefab: an animated sprite sheet shown on the map (warps,
// level-up sparks, ...): frame_x columns by frame_y rows of equal frames
// (the sheet's width divided by frame_x wide, its height divided by frame_y
// high, rounded down), num_frames of which play, each for `speed`
// milliseconds, or, with use_frame_time, for its entry of frame_times in
// screen frames (60 a second).
// Manifest row: {"nid", "frame_x", "frame_y", "num_frames", "speed",
// "frame_times": "n,n,...", "use_frame_time"}. Older rows lack
// "frame_times": then a whole-number "speed" gives each frame speed div 16
// screen frames, and a text "speed" lists per-frame counts.

#include <filesystem>
#include <string>
#include <vector>

#include "data/resources/image_slot.h"
#include "data/resources/resource_paths.h"
#include "utilities/value.h"

namespace qv {

struct MapAnimationPrefab {
  std::string nid;
  std::filesystem::path full_path;
  ImageSlot image;  // the sheet, loaded on first use
  int frame_x = 1;
  int frame_y = 1;
  int num_frames = 1;
  int speed = 75;
  std::vector<int> frame_times = {1};
  bool use_frame_time = false;

  static MapAnimationPrefab restore(const Value& row);
  Value save() const;

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  ResourcePaths used_resources() const { return {full_path}; }
};

}  // namespace qv
