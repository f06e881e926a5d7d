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

constexpr std::array<ResourceKindInfo, 16> KINDS = {{
    {"icons16", ".png", "icons16.json", "icons", false},
    {"icons32", ".png", "icons32.json", "icons", false},
    {"icons80", ".png", "icons80.json", "icons", false},
    {"portraits", ".png", "portraits.json", "portraits", true},
    {"animations", ".png", "animations.json", "map_animations", false},
    {"panoramas", ".png", "panoramas.json", "panoramas", false},
    {"fonts", "", "fonts.json", "fonts", false},
    {"map_icons", ".png", "map_icons.json", "map icons", false},
    {"map_sprites", ".png", "map_sprites.json", "map sprites", true},
    {"combat_palettes", ".png", "combat_palettes.json", "palettes", true},
    {"combat_anims", ".png", "combat_anims.json", "Combat Animations", true},
    {"combat_effects", ".png", "combat_effects.json", "Combat Effects", true},
    {"music", ".ogg", "music.json", "music", false},
    {"sfx", ".ogg", "sfx.json", "sfx", false},
    {"tilesets", ".png", "tilesets.json", "tilesets", false},
    {"tilemaps", ".png", "tilemap.json", "tilemaps", false},
}};

std::string row_nid(const Value& row) {
  if (const Value* nid = row.is_dict() ? row.find(Value("nid")) : nullptr; nid && nid->is_string())
    return nid->as_string();
  return {};
}

}  // namespace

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
