#pragma once
// The typed catalogs of the resource kinds: each a ManifestCatalog of its
// record type, made for its kind (folder, file ending, manifest, title and
// whether it carries editor categories come from the kind's description).
// Every catalog can also be made from its kind's name, as
// Resources::clear remakes them.
//
// The palette and tilemap catalogs are in palette_catalog.h and
// tilemap_catalog.h; music and sound effects have catalogs of their own.

#include <string_view>

#include "data/resources/combat_animation.h"
#include "data/resources/effect_animation.h"
#include "data/resources/font.h"
#include "data/resources/icon_sheet.h"
#include "data/resources/manifest_catalog.h"
#include "data/resources/map_animation_prefab.h"
#include "data/resources/map_icon.h"
#include "data/resources/map_sprite_prefab.h"
#include "data/resources/panorama.h"
#include "data/resources/portrait_prefab.h"
#include "data/resources/tileset.h"

namespace qv {

// An icon sheet catalog knows the size of its cells.
template <IconSize Size>
class IconCatalog : public ManifestCatalog<IconSheet> {
 public:
  using ManifestCatalog<IconSheet>::ManifestCatalog;
  static constexpr IconSize icon_size = Size;
};

class Icon16Catalog : public IconCatalog<ICON16_SIZE> {
 public:
  explicit Icon16Catalog(std::string_view kind = "icons16") : IconCatalog(kind) {}
};

class Icon32Catalog : public IconCatalog<ICON32_SIZE> {
 public:
  explicit Icon32Catalog(std::string_view kind = "icons32") : IconCatalog(kind) {}
};

class Icon80Catalog : public IconCatalog<ICON80_SIZE> {
 public:
  explicit Icon80Catalog(std::string_view kind = "icons80") : IconCatalog(kind) {}
};

class PortraitCatalog : public ManifestCatalog<PortraitPrefab> {
 public:
  explicit PortraitCatalog(std::string_view kind = "portraits") : ManifestCatalog(kind) {}
};

class MapAnimationCatalog : public ManifestCatalog<MapAnimationPrefab> {
 public:
  explicit MapAnimationCatalog(std::string_view kind = "animations") : ManifestCatalog(kind) {}
};

class PanoramaCatalog : public ManifestCatalog<Panorama> {
 public:
  explicit PanoramaCatalog(std::string_view kind = "panoramas") : ManifestCatalog(kind) {}
};

// Its records' base paths are the fonts folder joined with the nid, with
// no ending.
class FontCatalog : public ManifestCatalog<Font> {
 public:
  explicit FontCatalog(std::string_view kind = "fonts") : ManifestCatalog(kind) {}
};

class MapIconCatalog : public ManifestCatalog<MapIcon> {
 public:
  explicit MapIconCatalog(std::string_view kind = "map_icons") : ManifestCatalog(kind) {}
  // The icon an overworld node takes when it is made without one.
  static std::string_view DEFAULT() { return MapIcon::DEFAULT; }
};

class MapSpriteCatalog : public ManifestCatalog<MapSpritePrefab> {
 public:
  explicit MapSpriteCatalog(std::string_view kind = "map_sprites") : ManifestCatalog(kind) {}
};

class CombatCatalog : public ManifestCatalog<CombatAnimation> {
 public:
  explicit CombatCatalog(std::string_view kind = "combat_anims") : ManifestCatalog(kind) {}
};

class CombatEffectCatalog : public ManifestCatalog<EffectAnimation> {
 public:
  explicit CombatEffectCatalog(std::string_view kind = "combat_effects") : ManifestCatalog(kind) {}
};

class TileSetCatalog : public ManifestCatalog<TileSet> {
 public:
  explicit TileSetCatalog(std::string_view kind = "tilesets") : ManifestCatalog(kind) {}
};

}  // namespace qv
