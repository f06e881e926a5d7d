#pragma once
// Lore entries of the codex, grouped by their category.

#include <string>
#include <tuple>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct Lore : Prefab<Lore> {
  std::string nid;
  std::string name;
  std::string title;
  std::string category = "Character";
  std::string text;

  static constexpr auto fields() {
    return std::tuple{field("nid", &Lore::nid), field("name", &Lore::name), field("title", &Lore::title),
                      field("category", &Lore::category), field("text", &Lore::text)};
  }
};

class LoreCatalog : public Data<Lore> {
 public:
  // Appends an entry whose nid, name and title are the next free name from
  // "New Lore".
  Lore& create_new();
};

}  // namespace qv
