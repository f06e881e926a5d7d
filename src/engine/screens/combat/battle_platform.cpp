/*
 * Picks a battle platform picture by terrain type and distance and loads its file anew on each
 * call; an empty surface tells the caller that there is nothing to draw.
 */
#include "engine/screens/combat/battle_platform.h"

#include <string>

#include "data/resources/resources.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

Surface load_platform(const Resources& resources, std::string_view platform_type, bool ranged) {
  const std::string suffix = ranged ? "-Ranged" : "-Melee";
  const SpritePaths& platforms = resources.platforms;
  auto found = platforms.find(std::string(platform_type) + suffix);
  // "Bog" at range tries "Bog-Ranged", then "Arena-Ranged".
  if (found == platforms.end()) found = platforms.find("Arena" + suffix);
  if (found == platforms.end()) {
    QV_WARNING("No battle platform \"{}{}\" nor \"Arena{}\"", platform_type, suffix, suffix);
    return {};
  }
  return engine::image_load(found->second, false, true);
}

}  // namespace qv
