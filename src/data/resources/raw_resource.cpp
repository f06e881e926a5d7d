#include "data/resources/raw_resource.h"

namespace qv {

namespace {

// Manifest rows come in three shapes: a map with a "nid" entry, the bare nid
// text (map icons, map sprites), or a list led by the nid (sounds,
// panoramas, palettes).
std::string row_nid(const Value& row) {
  const Value* nid = nullptr;
  if (row.is_dict()) nid = row.find(Value("nid"));
  else if (row.is_string()) nid = &row;
  else if (row.is_sequence() && !row.items().empty()) nid = &row.items().front();
  return nid && nid->is_string() ? nid->as_string() : std::string();
}

}  // namespace

RawResource RawResource::restore(const Value& row) { return RawResource{row_nid(row), row, {}}; }

std::vector<std::optional<std::filesystem::path>> RawResource::used_resources() const {
  std::vector<std::optional<std::filesystem::path>> used{full_path};
  if (const Value* ttf = data.is_dict() ? data.find(Value("fallback_ttf")) : nullptr;
      ttf && ttf->is_string() && !ttf->as_string().empty())
    used.emplace_back(full_path.parent_path() / std::string_view(ttf->as_string()));
  return used;
}

}  // namespace qv
