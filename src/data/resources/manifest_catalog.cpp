/*
 * Holds the table of resource kinds and the parts of catalog loading that do not depend on the
 * record type. A catalog looks up its kind once, then for each row either turns a failed restore
 * into an error naming the manifest and row, or checks the record's paths before appending it. A
 * bad row stops the load with an exception, while a bad path only skips that record.
 */
#include "data/resources/manifest_catalog.h"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <stdexcept>

#include "data/serialization/file_names.h"
#include "data/serialization/project_data_error.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The .def file is expanded here with one table entry per kind, so its argument order must match
// the field order of ResourceKindInfo.
constexpr ResourceKindInfo KINDS[] = {
#define QV_RESOURCE_KIND(kind, CatalogType, filetype, manifest, title, categorized) \
  {#kind, filetype, manifest, title, categorized},
#include "data/resources/resource_kinds.def"
#undef QV_RESOURCE_KIND
};

std::string row_nid(const Value& row) {
  if (const Value* nid = row.is_dict() ? row.find(Value("nid")) : nullptr; nid && nid->is_string())
    return nid->as_string();
  return {};
}

}  // namespace

// The reference points into a static table, which is why a catalog can keep its address.
const ResourceKindInfo& resource_kind_info(std::string_view kind) {
  for (const ResourceKindInfo& info : KINDS)
    if (info.kind == kind) return info;
  throw std::out_of_range(fmt::format("No resource kind {}", kind));
}

namespace detail {

bool resource_paths_stay_inside(const ResourceKindInfo& info, const std::string& nid,
                                const std::filesystem::path& loc,
                                const std::vector<std::optional<std::filesystem::path>>& used) {
  if (!is_plain_file_name(nid)) {
    QV_ERROR("{}, resource \"{}\": the nid cannot name a file inside {}; record refused", info.manifest, nid,
             loc.string());
    return false;
  }
  for (const auto& path : used) {
    if (path && !lies_directly_in(*path, loc)) {
      QV_ERROR("{}, resource \"{}\": the file {} lies outside {}; record refused", info.manifest, nid,
               path->string(), loc.string());
      return false;
    }
  }
  return true;
}

// Call this only from inside a catch handler: the bare throw below needs a current exception, and
// without one the program terminates.
void rethrow_row_error(const ResourceKindInfo& info, const Value& row, std::size_t index) {
  const std::string nid = row_nid(row);
  const std::string where = nid.empty() ? fmt::format("row {}", index) : fmt::format("resource \"{}\"", nid);
  try {
    throw;
  } catch (const std::exception& error) {
    throw ProjectDataError(fmt::format("{}, {}: {}", info.manifest, where, error.what()));
  }
}

}  // namespace detail

}  // namespace qv
