#pragma once
// Terrain: how a tile kind looks on the minimap and in battle, whether it
// blocks sight, the status it gives, and its terrain type (a row of the
// movement-cost grid).

#include <optional>
#include <string>
#include <utility>

#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

struct Terrain : Prefab<Terrain> {
  std::string nid;
  std::string name;
  Color3 color{0, 0, 0};  // the editor's colour; must be stored
  std::optional<std::string> minimap;  // a minimap key
  std::string platform;                // battle platform kind ("-Melee"/"-Ranged" image)
  std::optional<std::string> background;  // panorama nid
  std::optional<std::string> mtype;       // terrain type; none: every step costs 1
  bool opaque = false;
  std::optional<std::string> status;  // skill nid given while standing here

  Terrain() = default;
  Terrain(std::string nid_, std::string name_) : nid(std::move(nid_)), name(std::move(name_)) {}

  static constexpr auto fields() {
    return std::tuple{field("nid", &Terrain::nid),
                      field("name", &Terrain::name),
                      field("color", &Terrain::color).required(),
                      field("minimap", &Terrain::minimap),
                      field("platform", &Terrain::platform),
                      field("background", &Terrain::background),
                      field("mtype", &Terrain::mtype),
                      field("opaque", &Terrain::opaque),
                      field("status", &Terrain::status)};
  }
};

// Its first terrain stands in for a terrain that a tile names and the
// catalog lacks.
class TerrainCatalog : public Data<Terrain> {
 public:
  // A terrain named by the next free name from "New Terrain", minimap key
  // Grass, the given platform kind and terrain type.
  Terrain& create_new(std::string platform, std::optional<std::string> mtype);
};

}  // namespace qv
