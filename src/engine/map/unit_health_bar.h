#pragma once
// The small HP bar under a unit on the map, as the unit sprite owns and
// draws it. The combat screens supply the easing bar; until they install
// one, PlainHealthBar draws the outline and the filled bar for the
// current HP at once.

#include <functional>
#include <memory>

#include "engine/platform/surface.h"

namespace qv {

class UnitObject;

class UnitHealthBar {
 public:
  virtual ~UnitHealthBar() = default;
  // Once a frame, by the unit sprite.
  virtual void update() = 0;
  // The outline at (left, top + 13), the bar at (left + 1, top + 14).
  virtual void draw(Surface& surf, int left, int top) = 0;
};

// "map_health_outline", then the first int(12 f) + 1 pixels of
// "map_health_bar" for f = HP / max(1, maximum HP) held to 0..1; nothing
// of the bar at 0 HP.
class PlainHealthBar final : public UnitHealthBar {
 public:
  explicit PlainHealthBar(const UnitObject& unit) : unit_(unit) {}
  void update() override {}
  void draw(Surface& surf, int left, int top) override;

 private:
  const UnitObject& unit_;
};

using HealthBarFactory = std::function<std::unique_ptr<UnitHealthBar>(const UnitObject&)>;
// An empty factory puts back the plain bar.
void install_health_bar_factory(HealthBarFactory factory);
std::unique_ptr<UnitHealthBar> make_health_bar(const UnitObject& unit);

}  // namespace qv
