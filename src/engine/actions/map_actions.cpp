/*
 * Carries out and undoes changes to the shown map: layer visibility, the background tilemap,
 * weather entries, tile animations and animations on unit sprites. Each action's apply records
 * what its reverse needs, such as the earlier visibility, a removal flag or the speed and tint of
 * a removed animation, except the background change, which notes the old nid at construction.
 * Layer actions go through one helper that also refreshes the units and the grids that depend on
 * terrain. Weather and tile animations are edits to lists of saved-form values on the map, found
 * again by comparing their contents rather than by holding a reference.
 */
#include "engine/actions/map_actions.h"

#include <algorithm>
#include <set>

#include "data/resources/resources.h"
#include "engine/actions/unit_lifting.h"
#include "engine/board/game_board.h"
#include "engine/game/controllers/threat_boundary.h"
#include "engine/game/game_state.h"
#include "engine/objects/level_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/objects/unit_sprite.h"
#include "engine/objects/weather_entries.h"
#include "engine/platform/blend.h"
#include "utilities/logging.h"

namespace qv {

// --- Layers ---

namespace {

// Changes the layer's visibility (at once, or with its fade) with the
// units on its tiles lifted across the change, then rebuilds what the
// terrain feeds: the board's movement and opacity grids, the threat grids.
void switch_layer(GameState& game, const NID& layer_nid, bool show, bool fade) {
  GameState& g = game;
  TileMapObject* map = g.level() ? g.level()->tilemap.get() : nullptr;
  LayerObject* layer = map ? map->get_layer_object(layer_nid) : nullptr;
  if (!layer) {
    QV_WARNING("{} Layer: the tilemap has no layer {}", show ? "Show" : "Hide", layer_nid);
    return;
  }
  // The keys of the layer's terrain are the tiles whose units are affected; units elsewhere on the
  // map are not lifted.
  std::set<Point> tiles;
  for (const auto& [pos, terrain] : layer->terrain) tiles.insert(pos);
  // Lifting has to come before the visibility change and setting down after it, so that each unit
  // leaves the old terrain and arrives on the new one.
  const LiftedUnits lifted = lift_units_on(game, tiles);
  if (fade) {
    if (show) layer->show();
    else layer->hide();
  } else {
    if (show) layer->quick_show();
    else layer->quick_hide();
    // Only the immediate change resets the map here; a fading layer skips this step.
    map->reset();
  }
  set_down(game, lifted);
  // The grids are rebuilt from the map after the layer has changed, since they would otherwise
  // still describe the terrain from before. Either object may be absent, and its step is then
  // skipped.
  if (g.board) g.board->reset_tile_grids(*map);
  if (g.boundary) g.boundary->reset();
}

// Empty means there is no level, tilemap or such layer, which callers can tell apart from a layer
// that exists and is hidden.
std::optional<bool> layer_visibility(GameState& game, const NID& layer_nid) {
  TileMapObject* map = game.level() ? game.level()->tilemap.get() : nullptr;
  LayerObject* layer = map ? map->get_layer_object(layer_nid) : nullptr;
  return layer ? std::optional<bool>(layer->visible) : std::nullopt;
}

}  // namespace

template <typename Derived, bool Show>
void LayerAction<Derived, Show>::on_apply(GameState& game) {
  // Must be read before the switch, which overwrites the visibility. Any transition text other
  // than "immediate" fades.
  was_visible = layer_visibility(game, layer_nid);
  switch_layer(game, layer_nid, Show, transition != "immediate");
}

template <typename Derived, bool Show>
void LayerAction<Derived, Show>::on_execute(GameState& game) {
  // A replay leaves `was_visible` as the first apply recorded it.
  switch_layer(game, layer_nid, Show, false);
}

template <typename Derived, bool Show>
void LayerAction<Derived, Show>::on_reverse(GameState& game) {
  // Showing a layer that was already visible records true, so its reverse keeps it visible instead
  // of hiding it. With nothing recorded, the reverse falls back to the opposite of the action:
  // hide for ShowLayer, show for HideLayer.
  switch_layer(game, layer_nid, was_visible.value_or(!Show), false);
}

// The member templates are defined in this source file, so these two instantiations are what other
// files link against. A further layer action would need its own line here.
template class LayerAction<ShowLayer, true>;
template class LayerAction<HideLayer, false>;

// --- Background tilemap ---

namespace {

// The level's background becomes a map built afresh from the resource, or
// none for nothing; false when the resource is missing.
bool set_background(GameState& game, const std::optional<NID>& tilemap_nid) {
  LevelObject* level = game.level();
  if (!level) return false;
  if (!tilemap_nid) {
    level->bg_tilemap = nullptr;
    return true;
  }
  // The resource is looked up before the level is touched, so a missing one leaves the current
  // background in place.
  const TileMapPrefab* prefab = resources().tilemaps.get(*tilemap_nid);
  if (!prefab) {
    QV_WARNING("ChangeBGTileMap: the project has no tilemap {}", *tilemap_nid);
    return false;
  }
  level->bg_tilemap = std::shared_ptr<TileMapObject>(TileMapObject::from_prefab(*prefab));
  return true;
}

}  // namespace

// Only the old map's nid is kept, not the map itself: the reverse builds a new object from the
// resource. With no background at construction the old nid stays empty, and the reverse clears the
// background.
ChangeBGTileMap::ChangeBGTileMap(const GameState& game, std::optional<NID> new_tilemap_nid)
    : new_tilemap_nid(std::move(new_tilemap_nid)) {
  if (const TileMapObject* bg = game.bg_tilemap()) old_tilemap_nid = bg->nid;
}

void ChangeBGTileMap::on_apply(GameState& game) { set_background(game, new_tilemap_nid); }
void ChangeBGTileMap::on_reverse(GameState& game) {
  // A missing new map left the old one in place: nothing to put back.
  if (new_tilemap_nid && !resources().tilemaps.get(*new_tilemap_nid)) return;
  set_background(game, old_tilemap_nid);
}

// --- Weather ---

namespace {

// The weather and tile animation actions reach their map through this; it can be null, and they
// then do nothing.
TileMapObject* shown_map(GameState& game) { return game.tilemap(); }

void add_weather(TileMapObject& map, const NID& nid, const std::optional<Point>& position) {
  // The entry is made for this map's width and height, so it belongs to the map it is added to.
  std::optional<Value> entry = make_weather_entry(nid, map.width, map.height, position);
  if (!entry) {
    QV_WARNING("AddWeather: no weather system is named {}", nid);
    return;
  }
  // Nothing checks for an equal entry already present, so adding the same weather twice leaves two
  // entries.
  map.weather.items().push_back(std::move(*entry));
}

bool remove_first_weather(TileMapObject& map, const NID& nid, const std::optional<Point>& position) {
  std::vector<Value>& entries = map.weather.items();
  // Name and position must both match; of several equal entries the earliest goes and the rest
  // stay.
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Value& entry) { return weather_entry_is(entry, nid, position); });
  if (found == entries.end()) return false;
  entries.erase(found);
  return true;
}

}  // namespace

void AddWeather::on_apply(GameState& game) {
  if (TileMapObject* map = shown_map(game)) add_weather(*map, weather_nid, position);
}
void AddWeather::on_reverse(GameState& game) {
  if (TileMapObject* map = shown_map(game)) remove_first_weather(*map, weather_nid, position);
}

void RemoveWeather::on_apply(GameState& game) {
  // The flag tells the reverse whether there was anything to put back; without it, undoing a
  // removal that found nothing would add weather the map never had.
  if (TileMapObject* map = shown_map(game)) did_remove = remove_first_weather(*map, weather_nid, position);
}
void RemoveWeather::on_reverse(GameState& game) {
  TileMapObject* map = shown_map(game);
  // The entry is made anew and goes to the end of the list, not back to its former place.
  if (map && did_remove) add_weather(*map, weather_nid, position);
}

// --- Tile animations ---

namespace {

// A looping map animation's saved form, as the map presentation builds it.
Value map_animation(const NID& nid, Point pos, double speed, int tint) {
  // The keys written here are the ones `animation_is` and RemoveMapAnim read back, so they must
  // change together. The tint passes through the blend mode type and is stored as that mode's
  // number.
  return Value::dict({{"nid", nid},
                      {"pos", Value::tuple({Value(pos.x), Value(pos.y)})},
                      {"loop", true},
                      {"hold", false},
                      {"reverse", false},
                      {"speed_adj", speed},
                      {"tint", static_cast<int>(blend_mode_from_int(tint))},
                      {"contingent", false}});
}

// Matches on nid and tile alone, ignoring speed and tint. An entry without a string nid or a
// two-element position is simply no match.
bool animation_is(const Value& anim, const NID& nid, Point pos) {
  const Value* anim_nid = anim.find("nid");
  const Value* anim_pos = anim.find("pos");
  if (!anim_nid || !anim_pos || !anim_nid->is_string() || anim_nid->as_string() != nid) return false;
  if (!anim_pos->is_sequence() || anim_pos->items().size() != 2) return false;
  // Saved coordinates may be integers or floats; comparing them as doubles lets both 3 and 3.0
  // match a tile x of 3.
  const auto coordinate = [](const Value& v) { return v.is_int() ? static_cast<double>(v.as_int()) : v.as_float(); };
  return coordinate(anim_pos->items()[0]) == pos.x && coordinate(anim_pos->items()[1]) == pos.y;
}

// The pointer leads into the map itself, so changes through it change the map.
Value* animation_list(GameState& game, bool upper) {
  TileMapObject* map = shown_map(game);
  if (!map) return nullptr;
  return upper ? &map->high_animations : &map->animations;
}

}  // namespace

void AddMapAnim::on_apply(GameState& game) {
  if (Value* list = animation_list(game, is_upper_layer))
    list->items().push_back(map_animation(nid, pos, speed_mult, blend_mode));
}

void AddMapAnim::on_reverse(GameState& game) {
  Value* list = animation_list(game, is_upper_layer);
  if (!list) return;
  std::vector<Value>& anims = list->items();
  // Stops at the first match, so one reverse takes away one animation even when the tile holds
  // several of the same nid.
  const auto found = std::find_if(anims.begin(), anims.end(), [&](const Value& a) { return animation_is(a, nid, pos); });
  if (found != anims.end()) anims.erase(found);
}

void RemoveMapAnim::on_apply(GameState& game) {
  Value* list = animation_list(game, is_upper_layer);
  if (!list) return;
  std::vector<Value>& anims = list->items();
  // The iterator advances only past entries that stay; after an erase it continues from the one
  // `erase` returns, as the old iterator is no longer valid.
  for (auto it = anims.begin(); it != anims.end();) {
    if (!animation_is(*it, nid, pos)) {
      ++it;
      continue;
    }
    // Each match overwrites the values of the one before: with speeds 1.0 and then 2.0 on the
    // tile, 2.0 is kept for the reverse. A missing or non-numeric speed leaves the value already
    // held.
    if (const Value* speed = it->find("speed_adj"); speed && (speed->is_int() || speed->is_float()))
      speed_mult = speed->is_int() ? static_cast<double>(speed->as_int()) : speed->as_float();
    if (const Value* tint = it->find("tint"); tint && tint->is_int()) blend = static_cast<int>(tint->as_int());
    did_remove = true;
    it = anims.erase(it);
  }
}

void RemoveMapAnim::on_reverse(GameState& game) {
  if (!did_remove) return;
  if (Value* list = animation_list(game, is_upper_layer)) list->items().push_back(map_animation(nid, pos, speed_mult, blend));
}

// --- Unit animations ---

void AddAnimToUnit::on_apply(GameState& game) {
  if (!unit) return;
  // An empty result from the sprite counts as not added, so the reverse then leaves the sprite
  // alone.
  const std::optional<bool> added = unit->sprite().add_animation(nid, true, false, speed_mult, blend_mode_from_int(blend));
  did_add = added.value_or(false);
}

void AddAnimToUnit::on_reverse(GameState& game) {
  if (unit && did_add) unit->sprite().remove_animation(nid);
}

void RemoveAnimFromUnit::on_apply(GameState& game) {
  if (!unit) return;
  did_remove = false;
  // Speed and tint are copied out before the removal below, because the reverse attaches a new
  // animation built from them.
  for (const UnitSpriteAnimation& attached : unit->sprite().animations()) {
    if (attached.nid != nid) continue;
    speed_mult = attached.speed_adj;
    blend = static_cast<int>(attached.tint);
  }
  did_remove = unit->sprite().remove_animation(nid);
}

void RemoveAnimFromUnit::on_reverse(GameState& game) {
  if (unit && did_remove) unit->sprite().add_animation(nid, true, false, speed_mult, blend_mode_from_int(blend));
}

}  // namespace qv
