/*
 * Stores tileset sheets on their records, cuts single tiles out of them and writes sheets to disk.
 * Sheets come from the record's image slot, filled by set_pixmap or by record_image on first use.
 * Each tile request cuts its cell anew from the kept sheet.
 */
#include "engine/graphics/sprites/resource_pixmaps.h"

#include "engine/graphics/sprites/resource_image.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The 16x16 cell at (column, row) of a sheet; empty unless the whole cell
// lies on it.
Surface cell(const Surface& sheet, int column, int row) {
  const engine::Rect rect{column * TILEWIDTH, row * TILEHEIGHT, TILEWIDTH, TILEHEIGHT};
  // A sheet 40 pixels wide has columns 0 and 1 only: column 2 would end at 48 and is refused.
  if (column < 0 || row < 0 || rect.x + rect.w > sheet.get_width() || rect.y + rect.h > sheet.get_height())
    return Surface();
  return engine::subsurface(sheet, rect);
}

}  // namespace

void set_pixmap(TileSet& tileset, const Surface& image) {
  tileset.image.set<Surface>(image);
  tileset.set_size_from_pixels(image.get_width(), image.get_height());
}

Surface get_pixmap(const TileSet& tileset, Point pos, std::int64_t ms, int autotile_fps) {
  const auto animated = tileset.autotiles.find(pos);
  if (autotile_fps != 0 && animated != tileset.autotiles.end() && tileset.autotile_full_path) {
    const Surface sheet = record_image(tileset.autotile_image, *tileset.autotile_full_path, "tileset", tileset.nid);
    // Once the autotile sheet is readable its cell is the answer, even an empty one; only an
    // unreadable sheet falls through to the still tile.
    if (sheet) return cell(sheet, animated->second, autotile_frame(ms, autotile_fps));
  }
  const Surface sheet = record_image(tileset.image, tileset.full_path, "tileset", tileset.nid);
  return sheet ? cell(sheet, pos.x, pos.y) : Surface();
}

Surface get_pixmap(const MapIcon& icon) { return record_image(icon.image, icon.full_path, "map icon", icon.nid); }

bool save_slot_image(const std::any& image, const std::filesystem::path& path) {
  const Surface* surface = std::any_cast<Surface>(&image);
  if (!surface || surface->empty()) return false;
  try {
    engine::save_surface(*surface, path);
    return true;
  } catch (const std::exception& error) {
    QV_ERROR("Could not write {}: {}", path.string(), error.what());
    return false;
  }
}

}  // namespace qv
