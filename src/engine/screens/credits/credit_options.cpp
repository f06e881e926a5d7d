/*
 * Sorts pointers to the catalog's entries, then walks them once, opening a row whenever the
 * category or heading changes.
 */
#include "engine/screens/credits/credit_options.h"

#include <algorithm>
#include <utility>

#include "data/database/credit.h"

namespace qv {

CreditOptions populate_options(const CreditCatalog& credit_catalog) {
  // The result points into the catalog, which must outlive it and stay unchanged.
  std::vector<std::pair<std::pair<std::string, std::string>, const CreditEntry*>> sorted;
  for (const CreditEntry& credit : credit_catalog) sorted.push_back({{credit.category, credit.header()}, &credit});
  std::ranges::stable_sort(sorted, {}, [](const auto& keyed) { return keyed.first; });
  CreditOptions result;
  const std::string* category = nullptr;
  const std::string* heading = nullptr;
  for (const auto& [key, credit] : sorted) {
    if (!category || *category != key.first) {
      category = &key.first;
      // Resetting the heading gives a new category its own row even when its first heading has the
      // same name as the last one.
      heading = nullptr;
      result.options.push_back(key.first);
      result.ignore.push_back(true);
      result.credits.emplace_back();
    }
    if (!heading || *heading != key.second) {
      heading = &key.second;
      result.options.push_back(key.second);
      result.ignore.push_back(false);
      result.credits.emplace_back();
    }
    result.credits.back().push_back(credit);
  }
  return result;
}

}  // namespace qv
