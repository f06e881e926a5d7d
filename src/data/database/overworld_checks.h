#pragma once
// The overworlds of a loaded database, checked once like the other
// references between records. Each fault gives one warning that names
// overworlds.json (or events.json) and the entry, and what is dropped:
// - a node whose level is not in the project loses its level;
// - a node off its overworld's map is dropped;
// - a menu option whose event names no stored event is dropped;
// - a road with fewer than two points, with a point off the map, or whose
//   ends are not two nodes of its overworld is dropped;
// - a reveal_overworld_road command between two nodes that no road of
//   any overworld joins is reported (it would do nothing when it runs).
// The map is the overworld's tilemap from `resources`; without it (null, or
// the tilemap missing) positions are not judged.

namespace qv {

class Database;
class Resources;

void check_overworlds(Database& db, const Resources* resources);

}  // namespace qv
