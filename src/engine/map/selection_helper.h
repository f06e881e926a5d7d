#pragma once
// SelectionHelper: the next target tile when a targeting screen cycles
// among fixed candidates instead of moving the cursor freely. Every choice
// breaks ties by the order the candidates were given in (earlier wins).

#include <functional>
#include <optional>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "utilities/types.h"

namespace qv {

class MapCamera;

// Current and maximum HP of the unit on a tile, as the board answers it.
struct TileUnitHealth {
  int hp = 0;
  int max_hp = 0;
};
using UnitHealthAt = std::function<std::optional<TileUnitHealth>(Point)>;

class SelectionHelper {
 public:
  explicit SelectionHelper(std::vector<Point> positions) : pos_list(std::move(positions)) {}

  std::size_t count() const { return pos_list.size(); }
  void remove_target(Point pos);

  // The nearest candidate by Manhattan distance.
  std::optional<Point> get_closest(Point position) const;
  // The candidate whose unit has the lowest HP ratio; a tile without a
  // unit counts as 9999, a unit of maximum HP 0 as ratio 0.
  std::optional<Point> get_least_hp(Point position, const UnitHealthAt& health_at) const;
  // The candidate after `position` (wrapping), else the first.
  std::optional<Point> get_next(Point position) const;
  // The nearest candidate strictly in that direction (only the one
  // coordinate is compared), else the closest.
  std::optional<Point> get_up(Point position) const;
  std::optional<Point> get_down(Point position) const;
  std::optional<Point> get_left(Point position) const;
  std::optional<Point> get_right(Point position) const;
  // The candidate under the mouse, when the mouse moved or clicked this
  // frame (`mouse_position`, logical pixels), read through the camera's
  // pixel-rounded position.
  std::optional<Point> handle_mouse(std::optional<engine::Point> mouse_position, const MapCamera& camera) const;

  std::vector<Point> pos_list;

 private:
  template <class InDirection>
  std::optional<Point> get_in_direction(Point position, InDirection in_direction) const;
};

}  // namespace qv
