/*
 * Finds the map sprite for a unit or class and builds it on first request. The public loaders
 * gather class, variant, palette override and team; load picks the resource, and cached turns it
 * into a key and asks the registry before making a MapSprite. The registry owns the sprites, so
 * callers hold plain pointers that end when an entry is dropped or replaced.
 */
#include "engine/map/map_sprite_registry.h"

#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "data/database/database.h"
#include "data/database/unit_prefab.h"
#include "data/resources/resources.h"
#include "engine/map/unit_sprite_context.h"
#include "engine/objects/unit_object.h"

namespace qv {

MapSprite* MapSpriteRegistry::get(std::string_view key) const {
  const auto it = sprites_.find(key);
  return it == sprites_.end() ? nullptr : it->second.get();
}

// A second put under the same key destroys the earlier sprite, so pointers to that one must no
// longer be in use.
MapSprite& MapSpriteRegistry::put(std::string key, std::unique_ptr<MapSprite> sprite) {
  std::unique_ptr<MapSprite>& slot = sprites_[std::move(key)];
  slot = std::move(sprite);
  return *slot;
}

void MapSpriteRegistry::forget_team(std::string_view team_nid) {
  std::erase_if(sprites_, [&](const auto& entry) {
    const std::string& key = entry.first;
    // For the key "Knight_enemy" the part after the last "_" is "enemy"; a resource nid that
    // itself holds "_" still splits at the right place.
    const auto cut = key.rfind('_');
    return cut != std::string::npos && std::string_view(key).substr(cut + 1) == team_nid;
  });
}

MapSpriteRegistry& map_sprite_registry() {
  static MapSpriteRegistry registry;
  return registry;
}

namespace {

// The class's map sprite nid, or null.
const std::string* class_sprite_nid(const std::optional<NID>& klass_nid) {
  if (!klass_nid) return nullptr;
  const Klass* klass = db().classes.get(*klass_nid);
  return klass && klass->map_sprite_nid ? &*klass->map_sprite_nid : nullptr;
}

MapSprite* cached(MapSpritePrefab& resource, std::string_view team, const std::optional<NID>& palette_override) {
  // Sprites are looked up every frame: the key is spelt on the stack.
  fmt::basic_memory_buffer<char, 128> key;
  // An override takes the team's place in the key, so units of different teams with the same
  // override share one sprite.
  fmt::format_to(std::back_inserter(key), "{}_{}", resource.nid,
                 palette_override ? std::string_view(*palette_override) : team);
  const std::string_view key_text(key.data(), key.size());
  if (MapSprite* sprite = map_sprite_registry().get(key_text)) return sprite;
  return &map_sprite_registry().put(std::string(key_text),
                                    std::make_unique<MapSprite>(resource, NID(team), palette_override));
}

MapSprite* load(const std::optional<NID>& klass_nid, const std::optional<std::string>& variant,
                const std::optional<NID>& palette_override, std::string_view team) {
  const std::string* base = class_sprite_nid(klass_nid);
  if (!base) return nullptr;
  MapSpritePrefab* resource = nullptr;
  // With base "Knight" and variant "F", "KnightF" is tried first and "Knight" second.
  if (variant && !variant->empty()) resource = resources().map_sprites.get(*base + *variant);
  if (!resource) resource = resources().map_sprites.get(*base);
  return resource ? cached(*resource, team, palette_override) : nullptr;
}

}  // namespace

MapSprite* load_map_sprite(const UnitObject& unit, std::string_view team) {
  const UnitSpriteContext& context = unit_sprite_context();
  return load(unit.klass, context.change_variant(unit), context.change_map_palette(unit), team);
}

MapSprite* load_map_sprite(const UnitPrefab& unit, std::string_view team) {
  return load(unit.klass, unit.variant, std::nullopt, team);
}

MapSprite* load_klass_sprite(std::string_view klass_nid, std::string_view team) {
  return load(NID(klass_nid), std::nullopt, std::nullopt, team);
}

}  // namespace qv
