/*
 * Seeds a catalog with the built-in tags and adds new ones under free names.
 */
#include "data/database/tag_catalog.h"

#include <algorithm>

#include "utilities/text_utils.h"

namespace qv {

TagCatalog::TagCatalog(const std::vector<std::string>& extra) {
  for (std::string_view nid : built_in) append(Tag{std::string(nid)});
  // Given "Boss" and "Cavalry", only "Cavalry" is added, as the sixteenth tag.
  for (const std::string& nid : extra)
    if (std::find(built_in.begin(), built_in.end(), nid) == built_in.end()) append(Tag{nid});
}

Tag& TagCatalog::add_new_default() {
  append(Tag{get_next_name("New Tag", keys())});
  return (*this)[size() - 1];
}

}  // namespace qv
