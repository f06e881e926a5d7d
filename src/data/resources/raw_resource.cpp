#include "data/resources/raw_resource.h"

namespace qv {

RawResource RawResource::restore(const Value& row) {
  RawResource record;
  if (const Value* nid = row.is_dict() ? row.find(Value("nid")) : nullptr; nid && nid->is_string())
    record.nid = nid->as_string();
  record.data = row;
  return record;
}

std::vector<std::optional<std::filesystem::path>> RawResource::used_resources() const {
  std::vector<std::optional<std::filesystem::path>> used{full_path};
  if (const Value* ttf = data.is_dict() ? data.find(Value("fallback_ttf")) : nullptr;
      ttf && ttf->is_string() && !ttf->as_string().empty())
    used.emplace_back(full_path.parent_path() / ttf->as_string());
  return used;
}

}  // namespace qv
