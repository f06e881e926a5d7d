/*
 * Judges a stored component value by its outer form and words the mismatch, if there is one. The
 * shape of the declaration picks the test: pairs need a sequence, NewMultipleOptions needs a dict,
 * and other single kinds go through a per-kind test.
 */
#include "data/database/component_value_check.h"

#include <fmt/format.h>

#include "utilities/message_excerpt.h"

namespace qv {

namespace {

// The kinds whose value is the nid of one record of a catalog or resource.
bool names_a_record(ComponentType kind) {
  switch (kind) {
    case ComponentType::WeaponType:
    case ComponentType::WeaponRank:
    case ComponentType::Unit:
    case ComponentType::Class:
    case ComponentType::Tag:
    case ComponentType::Item:
    case ComponentType::Skill:
    case ComponentType::Stat:
    case ComponentType::MapAnimation:
    case ComponentType::Equation:
    case ComponentType::MovementType:
    case ComponentType::Sound:
    case ComponentType::AI:
    case ComponentType::Music:
    case ComponentType::CombatAnimation:
    case ComponentType::EffectAnimation:
    case ComponentType::Affinity:
    case ComponentType::Terrain:
    case ComponentType::Lore:
    case ComponentType::Event: return true;
    default: return false;
  }
}

// Whether the value fits a single kind; kinds whose values take several
// forms are not judged.
bool fits(ComponentType kind, const Value& value) {
  switch (kind) {
    // An int passes too, so a flag stored as 0 or 1 is accepted.
    case ComponentType::Bool: return value.is_bool() || value.is_int();
    case ComponentType::Int: return value.is_int();
    case ComponentType::Float: return value.is_number();
    case ComponentType::String: return value.is_string();
    case ComponentType::Color3:
    case ComponentType::Color4: return value.is_sequence();
    // For a record kind the test is that the value is text; whether such a record exists is not
    // looked up here.
    default: return names_a_record(kind) ? value.is_string() : true;
  }
}

}  // namespace

std::optional<std::string> component_value_mismatch(const ComponentExpose& expose, const Value& value) {
  if (value.is_none() || expose.is_nothing()) return std::nullopt;
  bool ok = true;
  // Elements are not inspected: for (List, Item) a list of numbers passes as well as a list of
  // nids.
  if (expose.is_pair())
    ok = value.is_sequence();
  else if (expose.kind == ComponentType::NewMultipleOptions)
    ok = value.is_dict();
  else
    ok = fits(expose.kind, value);
  if (ok) return std::nullopt;
  return fmt::format("the value {} is not of the kind {}", message_excerpt(value.repr()), expose.repr());
}

}  // namespace qv
