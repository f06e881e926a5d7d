#pragma once
// Factions give generic units a name, a description and an emblem.

#include <optional>
#include <string>
#include <utility>

#include "utilities/data.h"
#include "utilities/prefab.h"
#include "utilities/types.h"

namespace qv {

struct Faction : Prefab<Faction> {
  std::string nid;
  std::string name;
  std::string desc;
  std::optional<std::string> icon_nid;  // a sheet of 32x32 icons
  Point icon_index{0, 0};               // (column, row)

  Faction() = default;
  Faction(std::string nid_, std::string name_) : nid(std::move(nid_)), name(std::move(name_)) {}

  static constexpr auto fields() {
    return std::tuple{field("nid", &Faction::nid), field("name", &Faction::name), field("desc", &Faction::desc),
                      field("icon_nid", &Faction::icon_nid), field("icon_index", &Faction::icon_index)};
  }
};

class FactionCatalog : public Data<Faction> {
 public:
  // A faction whose nid and name are the next free name from "New Faction".
  Faction& create_new();
};

}  // namespace qv
