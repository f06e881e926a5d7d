#pragma once
// Editor categories: the folder of each record of a categorized catalog,
// as a path of folder names (outermost first). No rule of the engine reads
// them; they travel with the data so the editor's tree survives a save.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

// Appended to a catalog key to name its editor category entry and file
// ("items.category", "items.category.json").
inline constexpr std::string_view CATEGORY_SUFFIX = ".category";

// "<key>.category".
inline std::string category_key(std::string_view key) { return std::string(key) + std::string(CATEGORY_SUFFIX); }

class Categories {
 public:
  // From the stored object {nid: "Outer/Inner"}; anything else gives an
  // empty map (a category file is optional editor data).
  static Categories load(const Value& stored);
  // {nid: "Outer/Inner"} in ascending nid order.
  Value save() const;

  const std::vector<std::string>* get(const std::string& nid) const;
  void set(std::string nid, std::vector<std::string> path) { paths_[std::move(nid)] = std::move(path); }
  std::size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }
  const std::map<std::string, std::vector<std::string>>& paths() const { return paths_; }

 private:
  std::map<std::string, std::vector<std::string>> paths_;
};

// A keyed catalog that also carries the editor categories of its records.
template <typename T>
class CategorizedCatalog : public Data<T> {
 public:
  Categories categories;
};

// Catalogs that carry editor categories.
template <typename C>
concept HasCategories = requires(C& catalog) {
  { catalog.categories } -> std::convertible_to<const Categories&>;
};

}  // namespace qv
