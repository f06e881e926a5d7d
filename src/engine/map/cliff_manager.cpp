/*
 * Turns a list of cliff tiles into a direction per tile. The constructor does the work in a fixed
 * order: one Link per position, then gen_chains() joins them into trees, then place_chain() walks
 * each tree and writes orientation_grid, which get_orientation() reads. links_ owns the links; the
 * sets, chains and adjacency lists hold plain pointers into it.
 */
#include "engine/map/cliff_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qv {

namespace {

// The direction of a step through the middle of a chain.
int step_orientation(Point from, Point to) {
  // For a middle tile, from and to are the neighbours on either side of it, so an L corner gets a
  // diagonal: (1, 1) to (2, 2) around (2, 1) gives 3.
  const int dx = to.x - from.x, dy = to.y - from.y;
  if (dx == 0) return 2;
  if (dy == 0) return 1;
  return (dx > 0) == (dy > 0) ? 3 : 4;
}

// The direction at a chain's end, reached from `previous` by that step.
int ending_orientation(const Link& previous, Point step) {
  // After a straight last step the neighbour's direction decides: 1 and 2 are copied, while 3
  // gives 4 and 4 gives 3. The neighbour must therefore be set first.
  if (step.x == 0 || step.y == 0) {
    switch (previous.orientation.value_or(0)) {
      case 1:
        return 1;
      case 2:
        return 2;
      case 3:
        return 4;
      default:
        return 3;
    }
  }
  return step.x == step.y ? 3 : 4;
}

}  // namespace

std::string Link::str() const {
  return fmt::format("({}, {}) {}", position.x, position.y,
                     orientation ? std::to_string(*orientation) : std::string("None"));
}

CliffManager::CliffManager(const std::vector<Point>& cliff_positions, int width_, int height_)
    : width(width_), height(height_), orientation_grid(static_cast<std::size_t>(std::max(0, width_ * height_)), 0) {
  for (const Point pos : cliff_positions) {
    auto& slot = links_[pos];
    // A repeated position keeps its first link.
    if (!slot) slot = std::make_unique<Link>(pos);
  }
  // Ordered by position through links_, so the walk does not depend on
  // addresses.
  for (auto& [pos, link] : links_) unexplored.insert(link.get());
  gen_chains();
  for (const auto& chain : chains) place_chain(chain);
}

Link* CliffManager::unexplored_at(Point pos) const {
  const auto it = links_.find(pos);
  if (it == links_.end() || !unexplored.contains(it->second.get())) return nullptr;
  return it->second.get();
}

void CliffManager::gen_chains() {
  while (!unexplored.empty()) {
    // The first link by position starts the chain.
    Link* start = nullptr;
    for (auto& [pos, link] : links_)
      if (unexplored.contains(link.get())) {
        start = link.get();
        break;
      }
    unexplored.erase(start);
    const int index = static_cast<int>(chains.size());
    chains.emplace_back();
    std::vector<Link*> stack{start};
    while (!stack.empty()) {
      Link* current = stack.back();
      stack.pop_back();
      current->chain = index;
      chains.back().insert(current);
      for (Link* found : get_adjacent(*current)) {
        current->adjacent_links.push_back(found);
        found->adjacent_links.push_back(current);
        stack.push_back(found);
        // Erasing a link as soon as it is found gives it one parent only, so a chain is a tree.
        // Left in until popped, it could be linked twice and form a ring, on which walk() would
        // never end.
        unexplored.erase(found);
      }
    }
  }
}

std::vector<Link*> CliffManager::get_adjacent(const Link& link) {
  const Point p = link.position;
  std::vector<Link*> found;
  for (const Point d : std::array<Point, 4>{{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}})
    if (Link* other = unexplored_at({p.x + d.x, p.y + d.y})) found.push_back(other);
  // A diagonal link already reachable through a straight neighbour is left
  // to that neighbour, so corners chain as an L rather than a triangle.
  for (const Point d : std::array<Point, 4>{{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}) {
    // For a link at (1, 1) with (2, 1) already found, (2, 2) is one straight step from (2, 1) and
    // is skipped here.
    Link* other = unexplored_at({p.x + d.x, p.y + d.y});
    if (!other) continue;
    const bool beside_found = std::any_of(found.begin(), found.end(), [&](const Link* f) {
      return std::abs(f->position.x - other->position.x) + std::abs(f->position.y - other->position.y) == 1;
    });
    if (!beside_found) found.push_back(other);
  }
  return found;
}

void CliffManager::place_chain(const std::set<Link*>& chain) {
  // The chain's links by position, for a choice of end that does not
  // depend on addresses.
  std::vector<Link*> ordered(chain.begin(), chain.end());
  std::sort(ordered.begin(), ordered.end(), [](const Link* a, const Link* b) { return a->position < b->position; });
  if (ordered.size() == 1) {
    ordered.front()->orientation = 1;
  } else {
    Link* ending = ordered.front();
    // A tree of two or more links has an end with one neighbour, so this search succeeds and
    // front() below has an element.
    for (Link* link : ordered)
      if (link->adjacent_links.size() == 1) {
        ending = link;
        break;
      }
    Link& next = *ending->adjacent_links.front();
    // Two links have no middle, so the first must be set before walk() reads it for the second. In
    // longer chains it waits until walk() has set its neighbour.
    if (ordered.size() == 2) ending->orientation = step_orientation(ending->position, next.position);
    walk(*ending, next);
    if (ordered.size() >= 3)
      ending->orientation = ending_orientation(
          next, {ending->position.x - next.position.x, ending->position.y - next.position.y});
  }
  for (const Link* link : ordered) {
    const Point p = link->position;
    // A link off the map still shapes its chain but is not written: its index could fall outside
    // the grid or in another row.
    if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height)
      orientation_grid[static_cast<std::size_t>(p.x + p.y * width)] = link->orientation.value_or(0);
  }
}

void CliffManager::walk(Link& previous, Link& current) {
  bool is_end = true;
  for (Link* next : current.adjacent_links) {
    if (next == &previous) continue;
    is_end = false;
    // Set before going deeper because the end of the chain reads it. At a branch the last
    // neighbour walked decides the value that stays.
    current.orientation = step_orientation(previous.position, next->position);
    walk(current, *next);
  }
  if (is_end)
    current.orientation = ending_orientation(
        previous, {current.position.x - previous.position.x, current.position.y - previous.position.y});
}

Point CliffManager::get_orientation(Point pos) const {
  int value = 0;
  if (pos.x >= 0 && pos.y >= 0 && pos.x < width && pos.y < height)
    value = orientation_grid[static_cast<std::size_t>(pos.x + pos.y * width)];
  switch (value) {
    case 2:
      return {9, 6};
    case 3:
      return {11, 6};
    case 4:
      return {10, 6};
    default:
      return {8, 6};
  }
}

}  // namespace qv
