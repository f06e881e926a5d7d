#pragma once
// The fog-of-war settings of the current level, made afresh on each request
// from the level variables (the game object's get_current_fog_info).

namespace qv {

// Stored as whole numbers in level variables and saves. The two CLASSIC
// kinds behave the same on the board: every tile's terrain is known.
enum class FogOfWarType : int { CLASSIC_DEPRECATED = 0, CLASSIC = 1, STRICT = 2, HYBRID = 3 };

struct FogOfWarLevelConfig {
  bool is_active = false;
  FogOfWarType mode = FogOfWarType::CLASSIC_DEPRECATED;
  int default_radius = 0;
  int ai_radius = 0;
  int other_radius = 0;

  friend bool operator==(const FogOfWarLevelConfig&, const FogOfWarLevelConfig&) = default;
};

}  // namespace qv
