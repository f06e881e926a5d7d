#pragma once
// ManifestCatalog<T>: a keyed list of resource records of one kind, filled
// from the kind's manifest rows. Each record learns the paths of its files
// from its base path (the kind's folder, the nid and the kind's file
// ending); nothing is read from those files here.
//
// A record type T offers:
//   static T restore(const Value& row);   Value save() const;   std::string nid;
//   void set_full_path(const std::filesystem::path& base);
//   std::vector<std::optional<std::filesystem::path>> used_resources() const;

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/categories.h"
#include "utilities/data.h"
#include "utilities/value.h"

namespace qv {

// The fixed description of one resource kind.
struct ResourceKindInfo {
  std::string_view kind;      // folder name and key, "portraits"
  std::string_view filetype;  // appended to a nid to form the base path
  std::string_view manifest;  // the manifest's file name
  std::string_view title;     // display name for editors
  bool categorized = false;
};

// The description of a kind of resource_kinds.def; throws std::out_of_range
// for any other text.
const ResourceKindInfo& resource_kind_info(std::string_view kind);

template <typename T>
concept WithResources = requires(T& record, const T& crecord, const std::filesystem::path& path) {
  record.set_full_path(path);
  { crecord.used_resources() } -> std::convertible_to<std::vector<std::optional<std::filesystem::path>>>;
};

namespace detail {
// Logs and gives false when the record's nid or one of its files would lie
// outside the kind's folder `loc`.
bool resource_paths_stay_inside(const ResourceKindInfo& info, const std::string& nid,
                                const std::filesystem::path& loc,
                                const std::vector<std::optional<std::filesystem::path>>& used);
// Wraps an error of rebuilding row `index` of a kind.
[[noreturn]] void rethrow_row_error(const ResourceKindInfo& info, const Value& row, std::size_t index);
}  // namespace detail

template <typename T>
  requires WithResources<T>
class ManifestCatalog : public Data<T> {
 public:
  explicit ManifestCatalog(std::string_view kind) : info_(&resource_kind_info(kind)) {}

  const ResourceKindInfo& info() const { return *info_; }
  std::string_view filetype() const { return info_->filetype; }
  std::string_view manifest() const { return info_->manifest; }
  std::string_view title() const { return info_->title; }

  // The editor folders of the records (filled for categorized kinds only).
  Categories categories;

  // Appends one record per row, in order: rebuilt, given its base path
  // loc/<nid><filetype>, and appended (a repeated nid is dropped with a
  // warning). A record whose nid or files would leave `loc` is refused
  // with an error naming it.
  void load(const std::filesystem::path& loc, const Value& rows) {
    if (!rows.is_list()) return;
    const std::vector<Value>& items = rows.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::optional<T> record;
      try {
        record.emplace(T::restore(items[i]));
      } catch (...) {
        detail::rethrow_row_error(*info_, items[i], i);
      }
      record->set_full_path(loc / (record->nid + std::string(info_->filetype)));
      if (!detail::resource_paths_stay_inside(*info_, record->nid, loc, record->used_resources())) continue;
      this->append(std::move(*record));
    }
  }

 private:
  const ResourceKindInfo* info_;
};

}  // namespace qv
