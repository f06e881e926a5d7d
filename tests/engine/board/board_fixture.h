#pragma once
// A level built around a small hand-drawn map over the demo's database, for
// the board, movement and path tests. Map letters: '.' Plains, 'R' Road,
// 'F' Forest (Infantry 2), 'M' Mountain (Infantry 4), 'V' River
// (Infantry 5), '#' Wall (a wall, opaque), 'T' Thicket (opaque).
// Units are Lords (Infantry) unless a class is given.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/serialization/serialization_version.h"
#include "engine/board/game_board.h"
#include "engine/component_system/native_components.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/level_object.h"
#include "engine/objects/region_object.h"
#include "engine/objects/tilemap_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/equations.h"
#include "harness/singletons.h"
#include "harness/test_support.h"

namespace qv::test {

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_singletons();
    register_native_components();
    db().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    equations::clear();
    g.build_new();
  }
  void TearDown() override { reset_singletons(); }

  static const char* terrain_of(char letter) {
    switch (letter) {
      case 'R': return "Road";
      case 'F': return "Forest";
      case 'M': return "Mountain";
      case 'V': return "River";
      case '#': return "Wall";
      case 'T': return "Thicket";
      default: return "Plains";
    }
  }

  // Starts a level on the map (rows top to bottom), then adds the regions
  // and applies fog and vision ones to the board.
  void make_level(const std::vector<std::string>& rows, std::vector<Region> regions = {}) {
    auto map = std::make_shared<TileMapObject>();
    map->nid = "test_map";
    map->height = static_cast<int>(rows.size());
    map->width = static_cast<int>(rows.front().size());
    auto layer = std::make_unique<LayerObject>("base", false, *map);
    for (int y = 0; y < map->height; ++y)
      for (int x = 0; x < map->width; ++x) layer->terrain[{x, y}] = terrain_of(rows[y][x]);
    map->layers.push_back(std::move(layer));
    g.build_level_from_scratch("test", map);
    for (const Region& region : regions) {
      auto object = std::make_shared<RegionObject>();
      static_cast<Region&>(*object) = region;
      g.level()->regions.push_back(object);
      g.register_region(object);
    }
    g.get_region_under_pos.cache_clear();
    g.board = std::make_unique<GameBoard>(*g.tilemap());
    for (const auto& region : g.level()->regions) {
      if (region->region_type == RegionType::FOG) g.board->add_fog_region(*region);
      if (region->region_type == RegionType::VISION) g.board->add_vision_region(*region);
    }
  }

  static Region region(const std::string& nid, RegionType type, Point pos, Point size,
                       std::optional<std::string> sub_nid = std::nullopt) {
    Region r(nid);
    r.region_type = type;
    r.position = pos;
    r.size = size;
    r.sub_nid = std::move(sub_nid);
    return r;
  }

  // A registered unit of the team with 20 HP, on the board at `pos` when given.
  std::shared_ptr<UnitObject> add_unit(const std::string& nid, const std::string& team, std::optional<Point> pos,
                                       int movement = 5, const std::string& klass = "Lord") {
    auto unit = std::make_shared<UnitObject>(nid);
    unit->team = team;
    unit->klass = klass;
    unit->stats.set("HP", 20);
    unit->stats.set("MOV", movement);
    unit->set_movement_left(movement);
    g.register_unit(unit);
    if (pos) g.arrive(*unit, *pos);
    return unit;
  }

  // A registered item of those (component nid, value) pairs, carried by
  // the unit and not equipped.
  std::shared_ptr<ItemObject> carry(UnitObject& unit, const std::vector<std::pair<std::string, Value>>& parts,
                                    const std::string& nid = "test_item", const std::string& name = "Test Item") {
    std::vector<std::shared_ptr<ItemComponent>> components;
    for (const auto& [component, value] : parts)
      components.push_back(
          std::static_pointer_cast<ItemComponent>(get_item_components().find(component)->make(value)));
    auto item = std::make_shared<ItemObject>(nid, name, "", std::nullopt, Point{}, Data<ItemComponent>(components));
    item->point_components_at(item.get());
    g.register_item(item);
    unit.add_item(item);
    return item;
  }

  GameBoard& board() { return *g.board; }

  GameState& g = game();
};

}  // namespace qv::test
