/*
 * Walks the units, classes and levels once and logs a warning for each reference that its catalog
 * does not hold. Both forms of expect do the lookup and the message, so the walk only says which
 * field points into which catalog. The database and the resources are read and never changed.
 */
#include "data/database/reference_checks.h"

#include <optional>
#include <string>
#include <string_view>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "utilities/logging.h"
#include "utilities/message_excerpt.h"

namespace qv {

namespace {

// The stand-in of a class's learned skills for one random feat.
constexpr std::string_view FEAT = "Feat";

// Warns when `nid` names nothing in `catalog`.
template <typename Catalog>
void expect(const Catalog& catalog, std::string_view what, std::string_view record_kind, const std::string& record,
            std::string_view field, const std::string& nid) {
  // An empty nid counts as naming nothing, so it gives no warning.
  if (nid.empty() || catalog.contains(nid)) return;
  QV_WARNING("{} \"{}\", field \"{}\": no {} \"{}\"", record_kind, message_excerpt(record), field, what,
             message_excerpt(nid));
}

// The form for optional fields: an unset one is passed over, and a set one goes to the form above,
// where an empty text is passed over too.
template <typename Catalog>
void expect(const Catalog& catalog, std::string_view what, std::string_view record_kind, const std::string& record,
            std::string_view field, const std::optional<std::string>& nid) {
  if (nid) expect(catalog, what, record_kind, record, field, *nid);
}

}  // namespace

void warn_missing_references(const Database& db, const Resources* resources) {
  for (const UnitPrefab& unit : db.units) {
    expect(db.classes, "class", "Unit", unit.nid, "klass", unit.klass);
    // Each entry is checked by itself, so an item listed twice and missing is reported twice.
    for (const auto& [item, droppable] : unit.starting_items)
      expect(db.items, "item", "Unit", unit.nid, "starting_items", item);
    for (const auto& [level, skill] : unit.learned_skills)
      expect(db.skills, "skill", "Unit", unit.nid, "learned_skills", skill);
  }
  for (const Klass& klass : db.classes) {
    for (const std::string& promotion : klass.turns_into)
      expect(db.classes, "class", "Class", klass.nid, "turns_into", promotion);
    expect(db.classes, "class", "Class", klass.nid, "promotes_from", klass.promotes_from);
    // FEAT is skipped because it stands for a choice and is not itself a skill nid; looking it up
    // could give a false warning.
    for (const auto& [level, skill] : klass.learned_skills)
      if (skill != FEAT) expect(db.skills, "skill", "Class", klass.nid, "learned_skills", skill);
  }
  for (const LevelPrefab& level : db.levels) {
    expect(db.parties, "party", "Level", level.nid, "party", level.party);
    // Everything below needs the resources, so without them only the party of a level is checked.
    // Any check that needs just the database must go above this line.
    if (!resources) continue;
    expect(resources->tilemaps, "tilemap", "Level", level.nid, "tilemap", level.tilemap);
    expect(resources->tilemaps, "tilemap", "Level", level.nid, "bg_tilemap", level.bg_tilemap);
    // The slot becomes part of the field name, so the warning tells which of the level's songs is
    // missing.
    for (const auto& [slot, song] : level.music.entries)
      expect(resources->music, "song", "Level", level.nid, "music " + slot, song);
  }
}

}  // namespace qv
