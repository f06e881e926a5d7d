#pragma once
// EffectAnimation: a spell or other effect shown during battle: its own
// sheet "<nid>.png", frames, poses and palette pairs (as CombatAnimation).
// Saved form (a row of "combat_effects.json"):
//   {"nid", "poses": [...], "frames": [...], "palettes": [[name, nid], ...]}.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/resources/frame.h"
#include "data/resources/image_slot.h"
#include "data/resources/pose.h"
#include "data/resources/palette_pairs.h"
#include "data/resources/resource_paths.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

struct EffectAnimation {
  std::string nid;
  std::filesystem::path full_path;  // the sheet; empty until set
  Data<Pose> poses;
  Data<Frame> frames;
  PalettePairs palettes;
  ImageSlot image;

  // Frames, then poses, then palette pairs.
  static EffectAnimation restore(const Value& row);
  Value save() const;

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  // The sheet, or no file when the effect has no path.
  ResourcePaths used_resources() const;
};

}  // namespace qv
