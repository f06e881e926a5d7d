/*
 * Converts editor folder paths between slash-joined text and lists of folder names, held in a map
 * by nid.
 */
#include "utilities/categories.h"

namespace qv {

Categories Categories::load(const Value& stored) {
  Categories categories;
  if (!stored.is_dict()) return categories;
  for (const auto& [key, path] : stored.as_dict().entries) {
    // An entry whose key or path is not text is skipped; the others still load.
    if (!key.is_string() || !path.is_string()) continue;
    std::vector<std::string> parts;
    const std::string& text = path.as_string();
    std::size_t start = 0;
    while (true) {
      const std::size_t slash = text.find('/', start);
      // For the last part slash is npos, so the length overshoots and substr stops at the end.
      // "A/B" gives "A" and "B"; an empty path gives one empty part.
      parts.push_back(text.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    categories.paths_[key.as_string()] = std::move(parts);
  }
  return categories;
}

Value Categories::save() const {
  ValueDict out;
  out.entries.reserve(paths_.size());
  for (const auto& [nid, parts] : paths_) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) joined += '/';
      joined += parts[i];
    }
    out.entries.emplace_back(Value(nid), Value(std::move(joined)));
  }
  return Value(std::move(out));
}

const std::vector<std::string>* Categories::get(const std::string& nid) const {
  const auto it = paths_.find(nid);
  return it == paths_.end() ? nullptr : &it->second;
}

}  // namespace qv
