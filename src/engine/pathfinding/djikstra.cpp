#include "engine/pathfinding/djikstra.h"

namespace qv {

Djikstra::Djikstra(Point start_pos, BoundedGrid<Node> grid) : start_pos_(start_pos), grid_(std::move(grid)) {
  search::reset_nodes(grid_);
}

}  // namespace qv
