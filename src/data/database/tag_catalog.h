#pragma once
// TagCatalog: the unit and class tags. A new catalog holds the engine's 15
// built-in tags (which its own rules test on units), then any other given
// texts. Restoring takes exactly the stored list: a project whose list is
// empty has no tags.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/tag.h"
#include "utilities/data.h"

namespace qv {

class TagCatalog : public Data<Tag> {
 public:
  static constexpr std::array<std::string_view, 15> built_in = {
      "Lord",  "Boss",        "Required",      "Mounted", "Flying",   "Armor",     "Dragon", "AutoPromote",
      "NoAutoPromote", "Convoy", "AdjConvoy", "Tile",    "Blacklist", "ZeroMove", "Horse"};

  // The built-in tags, then each given text that is not one, in order.
  explicit TagCatalog(const std::vector<std::string>& extra = {});
  // Appends a tag named by the next free name from "New Tag" and returns it.
  Tag& add_new_default();
};

}  // namespace qv
