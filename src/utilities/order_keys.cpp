/*
 * Reads a JSON list of names into strings, keeping the list's order and any duplicates; the first
 * bad entry throws, so no partial list is returned.
 */
#include "utilities/order_keys.h"

#include <nlohmann/json.hpp>

#include "utilities/errors.h"
#include "utilities/file_utils.h"

namespace qv {

std::vector<std::string> parse_order_keys_file(const std::filesystem::path& fname) {
  const nlohmann::ordered_json names = load_json(fname);
  if (!names.is_array()) throw ValueError(fname.string() + " does not hold a list of names");
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const auto& name : names) {
    if (!name.is_string()) throw ValueError(fname.string() + " holds a name that is not text: " + name.dump());
    out.push_back(rchop(name.get_ref<const std::string&>(), ".json"));
  }
  return out;
}

std::string rchop(std::string_view s, std::string_view suffix) {
  // Drops one ending at most: "a.json.json" becomes "a.json".
  if (!suffix.empty() && s.ends_with(suffix)) s.remove_suffix(suffix.size());
  return std::string(s);
}

}  // namespace qv
