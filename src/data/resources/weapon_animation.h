#pragma once
// WeaponAnimation: one weapon's part of a class's battle animation: a sheet
// cut into named frames, and named poses that show them. Its sheet is
// "<combat animation nid>-<weapon animation nid>.png" in the combat
// animation folder; the combat animation hands it that path.
// Saved form: {"nid", "poses": [pose, ...], "frames": [frame, ...]}.

#include <filesystem>
#include <string>

#include "data/resources/frame.h"
#include "data/resources/image_slot.h"
#include "data/resources/pose.h"
#include "data/resources/resource_paths.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

struct WeaponAnimation {
  std::string nid;
  std::filesystem::path full_path;  // the sheet; empty until set
  Data<Pose> poses;
  Data<Frame> frames;
  ImageSlot image;  // the whole sheet, loaded by the battle animation on first use

  // Frames first, then poses, each in stored order.
  static WeaponAnimation restore(const Value& saved);
  Value save() const;

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  ResourcePaths used_resources() const { return {full_path}; }
};

}  // namespace qv
