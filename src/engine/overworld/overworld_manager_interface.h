#pragma once
// What events ask of an overworld's manager: revealing nodes and roads and
// the flags of node menu options.

#include <optional>

#include "utilities/types.h"

namespace qv {

class OverworldManagerInterface {
 public:
  virtual ~OverworldManagerInterface() = default;

  virtual void enable_node(const NID& node_nid) = 0;
  virtual void enable_road(const NID& road_nid) = 0;
  virtual void toggle_menu_option_enabled(const NID& node_nid, const NID& option_nid, bool setting) = 0;
  // The stored flag, or nothing when the option has no entry (disabled).
  virtual std::optional<bool> menu_option_enabled(const NID& node_nid, const NID& option_nid) const = 0;
  virtual void toggle_menu_option_visible(const NID& node_nid, const NID& option_nid, bool setting) = 0;
  // The stored flag, or nothing when the option has no entry (hidden).
  virtual std::optional<bool> menu_option_visible(const NID& node_nid, const NID& option_nid) const = 0;
};

}  // namespace qv
