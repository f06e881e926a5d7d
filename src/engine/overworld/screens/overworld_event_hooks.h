#pragma once
// What the overworld screens ask of the game's running events for the
// level the overworld leads to: whether a trigger would start an event
// there (or a global one), and firing it. Start-up hands in the event
// manager's answers; without them nothing fires.

#include <functional>
#include <string_view>

#include "engine/game/controllers/triggers.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct OverworldEventHooks {
  std::function<bool(const EventTrigger&, std::string_view level_nid)> should_trigger;
  std::function<bool(const EventTrigger&, std::string_view level_nid)> trigger;

  bool would_fire(const EventTrigger& record, std::string_view level_nid) const {
    return should_trigger && should_trigger(record, level_nid);
  }
  bool fire(const EventTrigger& record, std::string_view level_nid) const {
    return trigger && trigger(record, level_nid);
  }
};

// The trigger record of a node chosen (or reached) by an entity.
inline EventTrigger node_select_trigger(const NID& entity_nid, const NID& node_nid) {
  EventTrigger record{"on_overworld_node_select"};
  record.extra.set_item("entity_nid", Value(entity_nid));
  record.extra.set_item("node_nid", Value(node_nid));
  return record;
}

}  // namespace qv
