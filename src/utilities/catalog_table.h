#pragma once
// The table of a holder's catalogs (the database's, the resources'): each
// catalog once, with its key and its member, in the holder's order. Every
// walk over the catalogs (loading, restoring, saving, clearing) and its log
// lines go through visit_catalogs over this one table.
//
//   static constexpr auto catalog_table() {
//     return std::tuple{catalog_entry("stats", &Database::stats), ...};
//   }
//   visit_catalogs(catalog_table(), db, [](std::string_view key, auto& catalog) { ... });

#include <cstddef>
#include <string_view>
#include <tuple>

namespace qv {

template <typename Holder, typename Catalog>
struct CatalogEntry {
  std::string_view key;
  Catalog Holder::*member;
};

template <typename Holder, typename Catalog>
constexpr CatalogEntry<Holder, Catalog> catalog_entry(std::string_view key, Catalog Holder::*member) {
  return {key, member};
}

// Calls fn(key, catalog) for each entry of the table, in order; the
// catalog is const when the holder is.
template <typename Table, typename Holder, typename Fn>
void visit_catalogs(const Table& table, Holder& holder, Fn&& fn) {
  std::apply([&](const auto&... entry) { (fn(entry.key, holder.*(entry.member)), ...); }, table);
}

// The base of a holder whose static catalog_table() lists its catalogs.
template <typename Holder>
class CatalogHolder {
 public:
  // Calls fn(key, catalog) for each catalog in table order.
  template <typename Fn>
  void for_each_catalog(Fn&& fn) {
    visit_catalogs(Holder::catalog_table(), static_cast<Holder&>(*this), fn);
  }
  template <typename Fn>
  void for_each_catalog(Fn&& fn) const {
    visit_catalogs(Holder::catalog_table(), static_cast<const Holder&>(*this), fn);
  }
};

}  // namespace qv
