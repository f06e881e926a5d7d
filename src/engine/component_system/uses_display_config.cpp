/*
 * Turns the callbacks of a uses column into text, and finds and merges the records that hold them.
 * A record comes from the item hook through from_item. Its getters then call the stored functions
 * anew each time, with the record's own unit and item.
 */
#include "engine/component_system/uses_display_config.h"

#include "engine/component_system/item_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"

namespace qv {

namespace {

// A figure as a row shows it: a text as it is, anything else in its text
// form.
std::optional<std::string> figure_text(const UsesDisplayConfig::Figure& figure, UnitObject* unit,
                                       ItemObject* item) {
  if (!figure) return std::nullopt;
  const std::optional<Value> value = figure(unit, item);
  // An empty optional and a none Value both mean no figure, so none is never turned into text.
  if (!value || value->is_none()) return std::nullopt;
  return value->is_string() ? value->as_string() : value->str();
}

}  // namespace

std::optional<std::string> UsesDisplayConfig::get_uses() const { return figure_text(get_curr_uses, unit, item); }

std::optional<std::string> UsesDisplayConfig::get_max() const { return figure_text(get_max_uses, unit, item); }

std::optional<std::string> UsesDisplayConfig::get_color() const {
  if (!get_uses_color) return std::nullopt;
  return get_uses_color(unit, item);
}

std::optional<UsesDisplayConfig> UsesDisplayConfig::from_item(const GameState& game, ItemObject* item,
                                                              UnitObject* owner) {
  if (!item) return std::nullopt;
  // Declared outside the branch so the shared pointer holds the looked-up unit until the hook has
  // answered.
  std::shared_ptr<UnitObject> registered;
  if (!owner && item->owner_nid) {
    registered = game.get_unit(*item->owner_nid);
    owner = registered.get();
  }
  if (!owner) return std::nullopt;
  return item_system::item_uses_display(owner, item);
}

UsesDisplayConfig operator+(const UsesDisplayConfig& a, const UsesDisplayConfig& b) {
  UsesDisplayConfig sum;
  sum.get_curr_uses = b.get_curr_uses ? b.get_curr_uses : a.get_curr_uses;
  // Tests whether a separator is set, not whether it has text: a default-made b has one set, so it
  // replaces a's.
  sum.delim = b.delim ? b.delim : a.delim;
  sum.get_max_uses = b.get_max_uses ? b.get_max_uses : a.get_max_uses;
  sum.get_uses_color = b.get_uses_color ? b.get_uses_color : a.get_uses_color;
  sum.unit = a.unit;
  sum.item = a.item;
  return sum;
}

}  // namespace qv
