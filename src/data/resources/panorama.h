#pragma once
// Panorama: a background of one or more full-screen images: <nid>.png for
// one frame, <nid>0.png, <nid>1.png and so on for several.
// Manifest row: [nid, number of frames].

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "data/resources/resource_paths.h"
#include "utilities/value.h"

namespace qv {

struct Panorama {
  std::string nid;
  std::filesystem::path full_path;  // <nid>.png
  int num_frames = 0;
  // The loaded frames in order (the engine's picture handles), empty until
  // the background code loads them all on first use.
  std::vector<std::any> images;

  static Panorama restore(const Value& row);
  Value save() const { return Value::list({nid, num_frames}); }

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  // With one frame, full_path; otherwise full_path without ".png" followed
  // by each index 0 .. num_frames - 1 and ".png" (no path for 0 frames).
  std::vector<std::filesystem::path> get_all_paths() const;
  // The files the panorama owns: those of get_all_paths, except that a
  // panorama of 0 frames owns full_path, so clean-up keeps its image.
  ResourcePaths used_resources() const;
};

}  // namespace qv
