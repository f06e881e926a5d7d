/*
 * Keeps two records in step: the board's grid of aura tiles and the child skills that units hold.
 * An aura skill marks its tiles with its child's uid; a unit pulling auras looks those uids up,
 * finds the owner through the child's parent, and receives the child if target and sight allow.
 * Releasing walks the marked tiles and takes the child off again. The parent's uid serves as
 * source both ways, which is how removal finds the right entry, so the parent must still exist
 * when the child is taken.
 */
#include "engine/board/auras.h"

#include <memory>
#include <set>

#include "data/database/database.h"
#include "engine/actions/action_codec.h"
#include "engine/actions/skill_actions.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/board/manhattan_shells.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/field_codec.h"
#include "utilities/logging.h"

namespace qv::auras {

namespace {

// The unit as the game holds it; a unit outside the registry is viewed
// without being owned.
std::shared_ptr<UnitObject> held(UnitObject& unit) {
  // The nid alone does not prove identity: another object can share it with the registered unit,
  // so the addresses are compared before the registry's pointer is used.
  std::shared_ptr<UnitObject> registered = game().get_unit(unit.nid);
  if (registered.get() == &unit) return registered;
  // The aliasing constructor with an empty owner gives a pointer that never deletes the unit and
  // does not keep it alive, so nothing may use it past the unit's own lifetime.
  return std::shared_ptr<UnitObject>(std::shared_ptr<UnitObject>(), &unit);
}

std::shared_ptr<SkillObject> held(SkillObject& skill) {
  std::shared_ptr<SkillObject> registered = game().get_skill(skill.uid);
  if (registered.get() == &skill) return registered;
  return std::shared_ptr<SkillObject>(std::shared_ptr<SkillObject>(), &skill);
}

// The aura skill's parent uid: the source of its child's entries.
Value aura_source(const SkillObject& child_skill) {
  const std::shared_ptr<SkillObject> parent = child_skill.parent_skill.lock();
  return parent ? Value(parent->uid) : Value();
}

std::string component_text(const SkillObject& skill, std::string_view nid) {
  const SkillComponent* component = skill.component(nid);
  return component ? component->value().str() : std::string();
}

// Marks the aura's area; answers its tiles in a stable order.
std::set<Point> mark_area(UnitObject& unit, SkillObject& skill, GameState& game) {
  std::set<Point> area;
  SkillObject* child = skill.subskill.get();
  if (!child || !game.board || !unit.position) return area;
  GameBoard& board = *game.board;
  // This empties the board's list of the child's tiles but leaves the entries on the tiles
  // themselves, so an aura that moves has to go through release_aura before it is marked again.
  board.reset_aura(*child);
  if (const std::optional<Positions> shape = skill_system::get_shape(unit, skill)) {
    for (const Point& pos : *shape)
      if (board.check_bounds(pos)) area.insert(pos);
  } else {
    const SkillComponent* range_component = skill.component("aura_range");
    const int range = range_component && range_component->value().is_number()
                          ? static_cast<int>(range_component->value().as_number())
                          : 0;
    std::set<int> distances;
    // Distances start at 1, so the owner's own tile is left out: range 2 gives {1, 2}, which is 4
    // + 8 = 12 tiles before the bounds cut any off. A missing or non-numeric range leaves the set
    // empty and marks nothing.
    for (int d = 1; d <= range; ++d) distances.insert(d);
    if (!distances.empty())
      for (const Point& pos : find_manhattan_spheres(distances, unit.position->x, unit.position->y))
        if (board.check_bounds(pos)) area.insert(pos);
  }
  const std::string target = component_text(skill, "aura_target");
  for (const Point& pos : area) board.add_aura(pos, *child, target);
  return area;
}

}  // namespace

std::vector<AuraInfo> get_all_aura_info(const UnitObject& unit) {
  std::vector<AuraInfo> infos;
  for (const std::shared_ptr<SkillObject>& skill : unit.skills()) {
    const SkillComponent* aura = skill->component("aura");
    if (!aura) continue;
    AuraInfo info;
    info.parent_skill = skill->nid;
    info.aura_skill_nid = aura->value().str();
    if (const SkillComponent* range = skill->component("aura_range"); range && range->value().is_number())
      info.aura_range = static_cast<int>(range->value().as_number());
    info.aura_target = component_text(*skill, "aura_target");
    if (const SkillComponent* shown = skill->component("show_aura")) {
      info.show_aura = true;
      try {
        // When the value is no colour, the aura is still listed, with show_aura set and aura_color
        // empty.
        info.aura_color = FieldCodec<Color3>::restore(shown->value());
      } catch (const RecordError&) {
        QV_WARNING("Skill {}: show_aura holds no colour ({})", skill->nid, shown->value().repr());
      }
    }
    infos.push_back(std::move(info));
  }
  return infos;
}

void pull_auras(UnitObject& unit, GameState& game, bool test) {
  if (!game.board || !unit.position) return;
  // A copy: giving a child changes the grid when the child spreads an aura of its own.
  const std::set<GameBoard::AuraEntry> entries = game.board->get_auras(*unit.position);
  for (const auto& [child_uid, target] : entries) {
    const std::shared_ptr<SkillObject> child = game.get_skill(child_uid);
    // The grid stores only uids, so a child, parent or owner that no longer resolves is passed
    // over.
    if (!child) continue;
    const std::shared_ptr<SkillObject> parent = child->parent_skill.lock();
    if (!parent || !parent->owner_nid) continue;
    const std::shared_ptr<UnitObject> owner = game.get_unit(*parent->owner_nid);
    // The nid is compared too, so a separate object standing for the same unit does not receive
    // its own aura.
    if (!owner || owner.get() == &unit || owner->nid == unit.nid) continue;
    apply_aura(*owner, unit, *child, target, test);
  }
}

void apply_aura(UnitObject& owner, UnitObject& unit, SkillObject& child_skill, const std::string& target, bool test) {
  const bool qualifies = (target == "enemy" && truthy(skill_system::check_enemy(owner, &unit))) ||
                         (target == "ally" && truthy(skill_system::check_ally(owner, &unit))) || target == "unit";
  if (!qualifies) return;
  if (db().constants.is_on("aura_los")) {
    if (!owner.position || !unit.position) return;
    if (line_of_sight({*owner.position}, {*unit.position}, 99).empty()) return;
  }
  QV_DEBUG("Applying Aura {} to {}", action_codec::printable(child_skill), unit.str());
  const Value source = aura_source(child_skill);
  if (test)
    unit.add_skill(held(child_skill), source, SourceType::AURA);
  else
    AddSkill(game(), held(unit), held(child_skill), nullptr, source, SourceType::AURA).apply(game());
}

void remove_aura(UnitObject& unit, SkillObject& child_skill, bool test) {
  const Value source = aura_source(child_skill);
  bool holds = false;
  // The source must match as well as the uid. A unit that never qualified has no such entry, so no
  // removal is performed for it.
  for (const UnitSkill& entry : unit.skill_entries())
    holds = holds || (entry.skill_obj->uid == child_skill.uid && entry.source == source);
  if (!holds) return;
  QV_DEBUG("Removing Aura {} from {}", action_codec::printable(child_skill), unit.str());
  if (test)
    unit.remove_skill(child_skill, source, SourceType::AURA);
  else
    RemoveSkill(held(unit), held(child_skill), -1, source, SourceType::AURA).apply(game());
}

void propagate_aura(UnitObject& unit, SkillObject& skill, GameState& game) {
  SkillObject* child = skill.subskill.get();
  // A non-empty area implies a board, as mark_area returns early without one; that is why the loop
  // below can use game.board unchecked.
  const std::set<Point> area = mark_area(unit, skill, game);
  if (!child) return;
  const std::string target = component_text(skill, "aura_target");
  for (const Point& pos : area)
    if (UnitObject* other = game.board->get_unit(pos)) apply_aura(unit, *other, *child, target);
}

void repopulate_aura(UnitObject& unit, SkillObject& skill, GameState& game) { mark_area(unit, skill, game); }

void release_aura(UnitObject& unit, SkillObject& skill, GameState& game) {
  SkillObject* child = skill.subskill.get();
  if (!child || !game.board) return;
  QV_DEBUG("Releasing Aura {} (owned by {})", action_codec::printable(skill), unit.str());
  GameBoard& board = *game.board;
  // get_aura_positions returns a copy, so remove_aura can shrink the board's own list during the
  // loop. The recorded tiles are used rather than a fresh area, so the owner may already be
  // without a position.
  for (const Point& pos : board.get_aura_positions(*child)) {
    board.remove_aura(pos, *child);
    if (UnitObject* other = board.get_unit(pos)) remove_aura(*other, *child);
  }
  board.reset_aura(*child);
}

}  // namespace qv::auras
