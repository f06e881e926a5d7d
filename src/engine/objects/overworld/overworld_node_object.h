#pragma once
// OverworldNodeObject: the run-time wrapper of a database overworld node,
// rebuilt each time an overworld is shown and never saved.

#include <string>
#include <string_view>

#include "data/database/overworld.h"
#include "utilities/types.h"

namespace qv {

// Texts that may stand in a node's property set.
namespace OverworldNodeProperty {
// The node holding the level to be played next.
inline constexpr std::string_view IS_NEXT_LEVEL = "IS_NEXT_LEVEL";
}  // namespace OverworldNodeProperty

class OverworldNodeObject {
 public:
  // The prefab must outlive the wrapper (the database's records do).
  static OverworldNodeObject from_prefab(const OverworldNodePrefab& node_prefab) { return OverworldNodeObject(node_prefab); }

  const OverworldNodePrefab& prefab() const { return *prefab_; }
  // The prefab's own list, not a copy.
  const NodeEventCatalogue& menu_options() const { return prefab_->menu_options; }
  Point position() const { return prefab_->pos; }
  const NID& nid() const { return prefab_->nid; }
  const std::string& name() const { return prefab_->name; }

 private:
  explicit OverworldNodeObject(const OverworldNodePrefab& prefab) : prefab_(&prefab) {}

  const OverworldNodePrefab* prefab_;
};

}  // namespace qv
