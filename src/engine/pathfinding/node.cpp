/*
 * Renders a node as text; h loses its fraction (4.004 prints as 4) while f keeps six decimals.
 */
#include "engine/pathfinding/node.h"

#include <fmt/format.h>

namespace qv {

std::string Node::str() const {
  return fmt::format("Node({}, {}): cost={}, g={}, h={}, f={:f}, {}", x, y, cost, g, static_cast<int>(h), f,
                     reachable ? "True" : "False");
}

}  // namespace qv
