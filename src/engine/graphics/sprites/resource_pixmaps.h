#pragma once
// The editor's pictures of resource records, over Surface: a tileset's
// sheet and its tiles, an overworld map icon's preview, and the writer that
// saves a sheet held in memory when the project is written. The records
// keep the pictures in their image slots; these operations live above the
// data layer, which does not know Surface.

#include <any>
#include <cstdint>
#include <filesystem>

#include "data/resources/map_icon.h"
#include "data/resources/tileset.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

// Keeps the sheet on the tileset and measures it: width and height become
// its pixel size divided by 16, rounded down.
void set_pixmap(TileSet& tileset, const Surface& image);

// The 16x16 tile at a sheet position. When autotile_fps is not 0, the
// position is an animated tile and the tileset's autotile sheet can be
// read, the tile is the cell of the position's autotile column in the row
// of the frame shown at `ms` (autotile_frame); otherwise the cell of the
// sheet kept by set_pixmap (or read from its file). A view of the sheet's
// pixels; empty when the position lies outside the sheet or there is none.
Surface get_pixmap(const TileSet& tileset, Point pos, std::int64_t ms = 0, int autotile_fps = 29);

// The icon's picture, read from its file once and kept; empty when the
// file cannot be read (logged once).
Surface get_pixmap(const MapIcon& icon);

// The resources' picture writer: a Surface held in a slot written as PNG;
// false for anything else or a file that cannot be written (logged).
bool save_slot_image(const std::any& image, const std::filesystem::path& path);

}  // namespace qv
