#pragma once
// Pose: a named timeline of battle-animation commands ("Stand", "Attack",
// ...). Saved form: [nid, [[command nid, value], ...]].
//
// Pose names: the required poses, the optional ones, and the pose that
// stands in for a missing one when an animation plays.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/resources/combat_animation_command.h"
#include "utilities/value.h"

namespace qv {

struct Pose {
  std::string nid;
  std::vector<CombatAnimationCommand> timeline;

  // Commands whose nid the table lacks are dropped with the error
  // "Unable to restore command with nid %s."; a malformed saved form throws
  // RecordError.
  static Pose restore(const Value& saved);
  Value save() const;
};

inline constexpr std::array<std::string_view, 4> required_poses = {"Stand", "Attack", "Miss", "Dodge"};
inline constexpr std::array<std::string_view, 5> other_poses = {"RangedStand", "RangedDodge", "Critical",
                                                                "Damaged", "RangedDamaged"};

// The pose that plays in place of a missing one ("RangedStand" -> "Stand",
// "RangedDodge" -> "Dodge", "Miss" and "Critical" -> "Attack", "Damaged" ->
// "Stand", "RangedDamaged" -> "Damaged"); nothing for other names.
std::optional<std::string_view> pose_substitute(std::string_view pose);

}  // namespace qv
