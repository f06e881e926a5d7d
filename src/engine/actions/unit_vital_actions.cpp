/*
 * Changes a unit's vital numbers and descriptive data, and undoes those changes. Each action holds
 * the unit and what it needs to go back: usually the old value copied by the constructor, for
 * ChangeHP the HP found on apply, and for the tag actions a flag saying whether anything changed.
 * The unit must not be null, since it is dereferenced without a check. Two actions reach beyond
 * the unit's own data: ChangeFatigue runs skill actions, and SetNid takes the unit through the
 * map, the registry and the initiative order.
 */
#include "engine/actions/unit_vital_actions.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/actions/skill_actions.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/initiative_tracker.h"
#include "utilities/logging.h"

namespace qv {

// --- HP and mana ---

ChangeHP::ChangeHP(std::shared_ptr<UnitObject> unit, int num) : unit(std::move(unit)), num(num) {}

void ChangeHP::on_apply(GameState& game) {
  // The HP found is saved rather than computed back from num, because set_hp clamps. At 18 of 20
  // HP, adding 5 gives 20; the undo returns to 18, where subtracting 5 would give 15.
  old_hp = unit->get_hp();
  unit->set_hp(old_hp + num);
}

void ChangeHP::on_reverse(GameState& game) { unit->set_hp(old_hp); }

SetHP::SetHP(std::shared_ptr<UnitObject> unit, int new_hp)
    : unit(std::move(unit)), new_hp(new_hp), old_hp(this->unit->get_hp()) {}
void SetHP::on_apply(GameState& game) { unit->set_hp(new_hp); }
void SetHP::on_reverse(GameState& game) { unit->set_hp(old_hp); }

ChangeMana::ChangeMana(std::shared_ptr<UnitObject> unit, int num)
    : unit(std::move(unit)), num(num), old_mana(this->unit->get_mana()) {}
// Works from the snapshot, so applying it again does not add twice: with old_mana 10 and num -3,
// it asks for 7 whatever the mana is by then.
void ChangeMana::on_apply(GameState& game) { unit->set_mana(old_mana + num); }
void ChangeMana::on_reverse(GameState& game) { unit->set_mana(old_mana); }

SetMana::SetMana(std::shared_ptr<UnitObject> unit, int new_mana)
    : unit(std::move(unit)), new_mana(new_mana), old_mana(this->unit->get_mana()) {}
void SetMana::on_apply(GameState& game) { unit->set_mana(new_mana); }
void SetMana::on_reverse(GameState& game) { unit->set_mana(old_mana); }

// --- Fatigue ---

ChangeFatigue::ChangeFatigue(std::shared_ptr<UnitObject> unit, int num)
    : unit(std::move(unit)), num(num), old_fatigue(this->unit->get_fatigue()) {}

// Adds to the snapshot, so a replay sets the same fatigue instead of adding again. The skill check
// runs on each call, so a replay can be refused even if the first apply was not.
bool ChangeFatigue::set_fatigue() {
  if (skill_system::ignore_fatigue(*unit)) return false;
  unit->set_fatigue(old_fatigue + num);
  return true;
}

void ChangeFatigue::on_apply(GameState& game) {
  // A new apply builds its own skill actions; leftovers from an earlier one would otherwise run
  // and be reversed as well.
  subactions.clear();
  if (!set_fatigue()) return;
  if (game.game_vars.get("_fatigue") == Value(2)) {
    // Read after set_fatigue, so it judges the new value. With a maximum of 10, going from 8 to 10
    // counts as fatigued and from 8 to 9 as rested.
    const bool fatigued = unit->get_fatigue() >= unit->get_max_fatigue();
    // Fatigued while at the maximum, rested below it; the other one goes.
    const auto give_or_take = [this, &game](const char* skill_nid, bool give) {
      // A project that does not define the skill simply goes without it.
      if (!db().skills.get(skill_nid)) return;
      if (give)
        subactions.push_back(
            std::make_shared<AddSkill>(game, unit, skill_nid, nullptr, Value("game"), SourceType::FATIGUE));
      else if (unit->get_skill(std::string_view(skill_nid)))
        subactions.push_back(std::make_shared<RemoveSkill>(unit, skill_nid, -1, Value("game"), SourceType::FATIGUE));
    };
    // Both calls only fill the list, so each looks at the unit's skills as they were before either
    // change. The list is applied afterwards.
    give_or_take("Fatigued", fatigued);
    give_or_take("Rested", !fatigued);
  }
  for (const std::shared_ptr<Action>& subaction : subactions) subaction->apply(game);
}

void ChangeFatigue::on_execute(GameState& game) {
  if (!set_fatigue()) return;
  // The skills kept from the first application, not new ones.
  for (const std::shared_ptr<Action>& subaction : subactions) subaction->execute(game);
}

// If the apply stopped because the unit ignores fatigue, the list is empty and only the old
// fatigue is written back.
void ChangeFatigue::on_reverse(GameState& game) {
  for (const std::shared_ptr<Action>& subaction : subactions) subaction->reverse(game);
  unit->set_fatigue(old_fatigue);
}

// --- Name, variant, portrait, description, affinity ---

SetName::SetName(std::shared_ptr<UnitObject> unit, std::optional<std::string> new_name)
    : unit(std::move(unit)), new_name(std::move(new_name)), old_name(this->unit->name) {}
void SetName::on_apply(GameState& game) { unit->name = new_name; }
void SetName::on_reverse(GameState& game) { unit->name = old_name; }

SetVariant::SetVariant(std::shared_ptr<UnitObject> unit, std::optional<std::string> new_variant)
    : unit(std::move(unit)), new_variant(std::move(new_variant)), old_variant(this->unit->variant) {}

void SetVariant::on_apply(GameState& game) {
  // The variant is written before the reload, so the sprites load with the new value in place. The
  // undo keeps the same order.
  unit->variant = new_variant;
  unit->sprite().load_sprites();
}

void SetVariant::on_reverse(GameState& game) {
  unit->variant = old_variant;
  unit->sprite().load_sprites();
}

ChangePortrait::ChangePortrait(std::shared_ptr<UnitObject> unit, std::optional<NID> new_portrait)
    : unit(std::move(unit)), old_portrait(this->unit->portrait_nid), new_portrait(std::move(new_portrait)) {}
void ChangePortrait::on_apply(GameState& game) { unit->portrait_nid = new_portrait; }
void ChangePortrait::on_reverse(GameState& game) { unit->portrait_nid = old_portrait; }

ChangeUnitDesc::ChangeUnitDesc(std::shared_ptr<UnitObject> unit, std::optional<std::string> new_desc)
    : unit(std::move(unit)), old_desc(this->unit->desc), new_desc(std::move(new_desc)) {}
void ChangeUnitDesc::on_apply(GameState& game) { unit->desc = new_desc; }
void ChangeUnitDesc::on_reverse(GameState& game) { unit->desc = old_desc; }

ChangeAffinity::ChangeAffinity(std::shared_ptr<UnitObject> unit, std::optional<NID> new_affinity)
    : unit(std::move(unit)), old_affinity(this->unit->affinity), new_affinity(std::move(new_affinity)) {}
void ChangeAffinity::on_apply(GameState& game) { unit->affinity = new_affinity; }
void ChangeAffinity::on_reverse(GameState& game) { unit->affinity = old_affinity; }

// --- Nid ---

SetNid::SetNid(std::shared_ptr<UnitObject> unit, NID new_nid)
    : unit(std::move(unit)), new_nid(std::move(new_nid)), old_nid(this->unit->nid) {}

void SetNid::on_apply(GameState& game) { rename(game, old_nid, new_nid); }
// The undo is the same rename with the nids swapped, so it passes through the same checks and can
// also be refused.
void SetNid::on_reverse(GameState& game) { rename(game, new_nid, old_nid); }

void SetNid::rename(GameState& game, const NID& from, const NID& to) {
  if (!unit->generic || from == to) return;
  // The registry holds one unit per nid: taking another unit's nid would
  // push that unit out of it.
  if (const std::shared_ptr<UnitObject> holder = game.get_unit(to); holder && holder != unit) {
    QV_ERROR("SetNid: unit {} cannot take the nid {}: another registered unit holds it", from, to);
    return;
  }
  // The unit leaves the map under its old nid and arrives under the new one, so that records kept
  // by nid, such as its fog vantage point, do not stay behind under the old name. The position is
  // copied first for use in the arrival.
  const std::optional<Point> position = unit->position;
  if (position) game.leave(*unit);
  // Unregister only if the registry holds this very object under its nid; an unregistered unit
  // must not push out whoever is there.
  if (const std::shared_ptr<UnitObject> registered = game.get_unit(unit->nid); registered == unit)
    game.unregister_unit(*unit);
  // The nid changes between unregistering and registering, since the registry takes the key from
  // the unit itself.
  unit->nid = to;
  if (game.initiative) game.initiative->replace_unit_nid(from, to);
  game.register_unit(unit);
  if (position) game.arrive(*unit, position);
}

// --- Fields ---

ChangeField::ChangeField(std::shared_ptr<UnitObject> unit, std::string key, Value value, bool should_increment)
    : unit(std::move(unit)),
      value(std::move(value)),
      key(std::move(key)),
      old_value(this->unit->_fields.get(this->key, Value(""))),
      should_increment(should_increment) {}

// Increments only when both the given value and the unit's own field are numbers; otherwise the
// value replaces the field, even with should_increment set. Two integers stay an integer (3 and 2
// give 5), while any other pair is added as general numbers (3 and 0.5 give 3.5).
void ChangeField::on_apply(GameState& game) {
  const Value* own = unit->_fields.find(key);
  if (should_increment && value.is_number() && own && own->is_number()) {
    const Value current = unit->get_field(key);
    unit->set_field(key, current.is_int() && value.is_int() ? Value(current.as_int() + value.as_int())
                                                             : Value(current.as_number() + value.as_number()));
    return;
  }
  unit->set_field(key, value);
}

void ChangeField::on_reverse(GameState& game) { unit->set_field(key, old_value); }

// --- Notes ---

namespace {

using Note = std::pair<std::string, std::string>;

// The index of the first note of that category, or nothing.
std::optional<int> first_note(const UnitObject& unit, const std::string& category) {
  // Answers an index rather than an iterator, because the position is kept in the action and must
  // stay usable after the vector grows or shrinks.
  const auto it = std::find_if(unit.notes.begin(), unit.notes.end(),
                               [&category](const Note& note) { return note.first == category; });
  if (it == unit.notes.end()) return std::nullopt;
  return static_cast<int>(it - unit.notes.begin());
}

// Packs a note as a (category, text) tuple so that an action can hold it in a Value, where none
// means there was no note. note_from unpacks it and relies on the same order.
Value note_value(const Note& note) { return Value::tuple({Value(note.first), Value(note.second)}); }

Note note_from(const Value& value) { return {value.items().at(0).as_string(), value.items().at(1).as_string()}; }

bool valid_index(const UnitObject& unit, int index) {
  // The sign is tested first, as a negative index would become a huge number in the cast.
  return index >= 0 && static_cast<std::size_t>(index) < unit.notes.size();
}

}  // namespace

// The search uses this->unit and this->key, which the class declares before idx and which are
// therefore already set.
SetUnitNote::SetUnitNote(std::shared_ptr<UnitObject> unit, std::string key, std::string value)
    : unit(std::move(unit)), key(std::move(key)), value(std::move(value)), idx(first_note(*this->unit, this->key)) {
  // old_note stays none when the category is new, which is how on_reverse tells a replaced note
  // from an appended one.
  if (idx) old_note = note_value(this->unit->notes[static_cast<std::size_t>(*idx)]);
}

void SetUnitNote::on_apply(GameState& game) {
  // A saved index that no longer fits the list falls through to appending.
  if (idx && valid_index(*unit, *idx))
    unit->notes[static_cast<std::size_t>(*idx)] = {key, value};
  else
    unit->notes.emplace_back(key, value);
}

// A replaced note is written back in place. An appended one is removed by dropping the last note,
// so later changes to the notes must be undone first.
void SetUnitNote::on_reverse(GameState& game) {
  if (!old_note.is_none() && idx && valid_index(*unit, *idx))
    unit->notes[static_cast<std::size_t>(*idx)] = note_from(old_note);
  else if (!unit->notes.empty())
    unit->notes.pop_back();
}

RemoveUnitNote::RemoveUnitNote(std::shared_ptr<UnitObject> unit, std::string key)
    : unit(std::move(unit)), key(std::move(key)), deletion_idx(first_note(*this->unit, this->key)) {
  if (deletion_idx) old_note = note_value(this->unit->notes[static_cast<std::size_t>(*deletion_idx)]);
}

void RemoveUnitNote::on_apply(GameState& game) {
  if (deletion_idx && valid_index(*unit, *deletion_idx))
    unit->notes.erase(unit->notes.begin() + *deletion_idx);
}

void RemoveUnitNote::on_reverse(GameState& game) {
  if (old_note.is_none() || !deletion_idx) return;
  // Puts the note back where it was: removing index 1 from A, B, C leaves A, C, and B goes in
  // before C again. The clamp covers a list that has shrunk since; index 2 with one note left
  // becomes 1, the end, which insert accepts.
  const auto at = static_cast<std::size_t>(std::clamp(*deletion_idx, 0, static_cast<int>(unit->notes.size())));
  unit->notes.insert(unit->notes.begin() + static_cast<std::ptrdiff_t>(at), note_from(old_note));
}

// --- Tags ---

namespace {

bool owns_tag(const UnitObject& unit, const std::string& tag) {
  return std::find(unit._tags.begin(), unit._tags.end(), tag) != unit._tags.end();
}

}  // namespace

AddTag::AddTag(std::shared_ptr<UnitObject> unit, std::string tag) : unit(std::move(unit)), tag(std::move(tag)) {}

void AddTag::on_apply(GameState& game) {
  if (owns_tag(*unit, tag)) return;
  unit->_tags.push_back(tag);
  did_add = true;
}

void AddTag::on_reverse(GameState& game) {
  // Erases every equal tag, but the apply added one only when none was there, so did_add limits
  // this to the action's own tag.
  if (did_add) std::erase(unit->_tags, tag);
}

RemoveTag::RemoveTag(std::shared_ptr<UnitObject> unit, std::string tag)
    : unit(std::move(unit)), tag(std::move(tag)) {}

void RemoveTag::on_apply(GameState& game) {
  if (!owns_tag(*unit, tag)) return;
  std::erase(unit->_tags, tag);
  did_remove = true;
}

void RemoveTag::on_reverse(GameState& game) {
  // Ownership is checked again, so a tag the unit has regained in the meantime is not stored
  // twice.
  if (did_remove && !owns_tag(*unit, tag)) unit->_tags.push_back(tag);
}

}  // namespace qv
