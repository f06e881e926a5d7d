/*
 * Asks for the names found in the sprite folders, keeps those the registry also holds, and returns
 * them sorted without repeats.
 */
#include "engine/graphics/sprites/sprite_names.h"

#include <algorithm>

#include "data/resources/resources.h"
#include "engine/graphics/sprites/sprite_dict.h"

namespace qv {

std::vector<std::string> engine_sprite_names(const SpriteDict& registry, const Resources& resources) {
  std::vector<std::string> names;
  const auto add_registered = [&](const SpritePaths& found) {
    for (const auto& [name, path] : found)
      if (registry.contains(name)) names.push_back(name);
  };
  add_registered(Resources::get_sprites("sprites/", {}));
  if (const auto& project = resources.main_folder) add_registered(Resources::get_sprites(*project, "custom_sprites"));
  if (registry.contains(SpriteDict::BG_BLACK)) names.emplace_back(SpriteDict::BG_BLACK);
  // unique drops only neighbouring equals, so the sort must come first; a custom sprite replacing
  // an engine image was added once per folder.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace qv
