/*
 * Answers sight questions by joining the line test of the header to the opacity of the game's
 * current board. A tile is seen when it is in Manhattan range and the line to it is clear, and the
 * cheap distance test runs before the walk along the line. The team check widens the range by the
 * bonus of the unit that looks.
 */
#include "engine/board/line_of_sight.h"

#include "engine/board/game_board.h"
#include "engine/component_system/skill_system.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"

namespace qv {
namespace {

int distance(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Without a board no tile is opaque, so distance alone limits sight.
bool board_opacity(Point pos) {
  const GameBoard* board = game().board.get();
  return board && board->get_opacity(pos);
}

}  // namespace

int sight_bonus(UnitObject& unit) {
  const Value bonus = skill_system::sight_range(unit);
  return bonus.is_number() ? static_cast<int>(bonus.as_number()) : 0;
}

std::vector<Point> line_of_sight(const std::vector<Point>& source_pos, const std::vector<Point>& dest_pos,
                                 int max_range) {
  std::vector<Point> lit;
  lit.reserve(dest_pos.size());
  for (const Point dest : dest_pos) {
    bool seen = false;
    for (const Point source : source_pos)
      if (source == dest) seen = true;
    // A destination found among the sources skips this loop, so it stays lit even when `max_range`
    // is negative.
    for (std::size_t i = 0; !seen && i < source_pos.size(); ++i) {
      const Point source = source_pos[i];
      seen = distance(source, dest) <= max_range && get_line(source, dest, board_opacity);
    }
    if (seen) lit.push_back(dest);
  }
  return lit;
}

bool simple_check(Point dest_pos, std::string_view team, int default_range,
                  const std::unordered_map<NID, Point>& fow_vantage_point) {
  for (const auto& unit : game().units()) {
    if (unit->team != team) continue;
    const auto vantage = fow_vantage_point.find(unit->nid);
    if (vantage == fow_vantage_point.end()) continue;
    const Point from = vantage->second;
    if (from == dest_pos) return true;
    if (distance(from, dest_pos) <= default_range + sight_bonus(*unit) && get_line(from, dest_pos, board_opacity))
      return true;
  }
  return false;
}

}  // namespace qv
