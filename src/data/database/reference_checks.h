#pragma once
// The references between records that a loaded database is checked for
// once: each record nid named by another record that its catalog does not
// hold gives one warning naming the record, the field and the missing nid.
// Nothing is changed: each reader of a reference copes with a missing one
// as its own rules say.
//
// Checked: a unit's class, starting items and personal skills; a class's
// promotions, the class it promotes from and its learned skills; a level's
// party. With the project's resources given: a level's tilemaps and the
// songs of its music slots.

namespace qv {

class Database;
class Resources;

// `resources` is null when the resources loaded are not this project's.
void warn_missing_references(const Database& db, const Resources* resources);

}  // namespace qv
