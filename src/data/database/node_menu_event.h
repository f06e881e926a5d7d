#pragma once
// NodeMenuEvent: one extra option of an overworld node's menu that starts an
// event. The overworld copies `visible` and `enabled` into its saved
// per-node tables when first set up; commands change them later.

#include <optional>
#include <string>
#include <utility>

#include "utilities/data.h"
#include "utilities/prefab.h"

namespace qv {

struct NodeMenuEvent : Prefab<NodeMenuEvent> {
  std::string nid = "0";
  std::optional<std::string> event;  // nid or name of the event started
  std::string option_name;           // the option's label
  bool visible = false;
  bool enabled = false;

  NodeMenuEvent() = default;
  explicit NodeMenuEvent(std::string nid_) : nid(std::move(nid_)) {}

  static constexpr auto fields() {
    return std::tuple{field("nid", &NodeMenuEvent::nid), field("event", &NodeMenuEvent::event),
                      field("option_name", &NodeMenuEvent::option_name),
                      field("visible", &NodeMenuEvent::visible), field("enabled", &NodeMenuEvent::enabled)};
  }
};

using NodeEventCatalogue = Data<NodeMenuEvent>;

}  // namespace qv
