/*
 * Builds the flood over a node grid, with search storage of its own or lent by the caller.
 */
#include "engine/pathfinding/djikstra.h"

namespace qv {

Djikstra::Djikstra(Point start_pos, BoundedGrid<Node> grid) : start_pos_(start_pos), grid_(std::move(grid)) {}

Djikstra::Djikstra(Point start_pos, BoundedGrid<Node> grid, search::Workspace& workspace)
    : start_pos_(start_pos), grid_(std::move(grid)), workspace_(workspace) {}

}  // namespace qv
