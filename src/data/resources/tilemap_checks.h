#pragma once
// Checks of the stored tilemap rows made before they are rebuilt, so a
// hand-edited or damaged map loads with what is sound in it: each cell
// entry that cannot be placed is left out with one warning naming the file,
// the map, the layer and the entry.
//
// Left out: a grid key that is not exactly "x,y" (two whole numbers and a
// comma, nothing else); a cell outside the map's size; a tile whose tileset
// is not in the tileset catalog; a tile whose sheet position is negative or,
// once the sheet's size is known, beyond it. A size that cannot be read is
// left for the tilemap record itself to refuse.

#include "utilities/value.h"

namespace qv {

class RowSources;
class TileSetCatalog;

// Removes the entries above from `rows` (the tilemap catalog's stored rows).
void drop_unplaceable_tiles(Value& rows, const RowSources* sources, const TileSetCatalog& tilesets);

}  // namespace qv
