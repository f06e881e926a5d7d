/*
 * Finds a cut by sheet nid and cell through a view key, so a hit builds no string, and cuts again
 * when the sheet picture differs from the remembered one.
 */
#include "engine/graphics/sprites/icon_cut_cache.h"

#include "engine/graphics/sprites/icons.h"

namespace qv {

Surface IconCutCache::get(std::string_view sheet_nid, const Surface& sheet, engine::Rect cell) {
  if (!sheet) return Surface();
  auto found = entries_.find(KeyView{sheet_nid, cell});
  if (found == entries_.end())
    found = entries_.emplace(Key{std::string(sheet_nid), cell}, Entry{}).first;
  Entry& entry = found->second;
  if (!entry.cut || !entry.sheet.same_as(sheet)) {
    entry.sheet = sheet;
    entry.cut = cut_picture(sheet, cell);
  }
  return entry.cut;
}

}  // namespace qv
