#pragma once
// IconSheet: a sheet of icons of one size: 16x16 cells in "icons16", 32x32
// in "icons32", 80x72 (80 wide, 72 high) in "icons80". Records elsewhere
// point at an icon by sheet nid and (column, row); some cells also have a
// name. Manifest row: {"nid", "subicon_dict": {name: [column, row]}}; an
// older row that is just the nid text, or an object without
// "subicon_dict", gives a sheet without named icons.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/resources/image_slot.h"
#include "data/resources/resource_paths.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct IconSize {
  int width = 0;
  int height = 0;
};

inline constexpr IconSize ICON16_SIZE{16, 16};
inline constexpr IconSize ICON32_SIZE{32, 32};
inline constexpr IconSize ICON80_SIZE{80, 72};

// The cell size of an icon resource kind ("icons16", "icons32", "icons80");
// nothing for another kind.
std::optional<IconSize> icon_size_of_kind(std::string_view kind);

struct IconSheet {
  std::string nid;
  std::filesystem::path full_path;
  ImageSlot image;  // the sheet, loaded on first use

  static IconSheet restore(const Value& row);
  Value save() const;

  // The (column, row) of a named icon, or nothing.
  std::optional<Point> get_index(std::string_view name) const;
  // Names a cell; a name already in use moves to the new cell. When two
  // names share a cell, get_alias gives the later one.
  void set_alias(const std::string& name, Point index);
  // The name of a cell, or "<sheet nid> <column>, <row>" for an unnamed one.
  std::string get_alias(Point index) const;
  // The named icons in stored order.
  const std::vector<std::pair<std::string, Point>>& subicon_dict() const { return subicons_; }

  void set_full_path(const std::filesystem::path& path) { full_path = path; }
  ResourcePaths used_resources() const { return {full_path}; }

 private:
  std::vector<std::pair<std::string, Point>> subicons_;
  std::map<Point, std::string> names_by_index_;
};

// Icon: one icon taken from a sheet, by the sheet's nid and its cell.
struct Icon {
  std::string nid;
  Point icon_index;
  std::string parent_nid;
  ImageSlot image;
};

}  // namespace qv
