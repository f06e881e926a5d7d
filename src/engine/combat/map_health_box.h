#pragma once
// The small map health box of one unit, as the status upkeep shows it (in
// its "splash" placement): its bar moves from the shown HP toward the
// unit's current HP. The controller factory makes it; the stand-in below
// draws nothing but keeps the bar's timing.

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/objects/unit_object.h"
#include "engine/platform/surface.h"

namespace qv {

class MapHealthBox {
 public:
  virtual ~MapHealthBox() = default;
  // Starts the bar moving toward the unit's current HP when it differs
  // from the shown HP.
  virtual void update() = 0;
  // How long the bar's latest change takes: the larger of 200 ms and 16 ms
  // per HP point changed.
  virtual int get_time_for_change() const = 0;
  virtual void draw(Surface& surface) = 0;

  static int time_for_change(int points) { return std::max(200, 16 * std::abs(points)); }
};

class HealthBoxStandIn final : public MapHealthBox {
 public:
  explicit HealthBoxStandIn(std::shared_ptr<UnitObject> unit)
      : unit_(std::move(unit)), shown_hp_(unit_ ? unit_->get_hp() : 0) {}

  void update() override {
    if (!unit_ || unit_->get_hp() == shown_hp_) return;
    change_ms_ = time_for_change(unit_->get_hp() - shown_hp_);
    shown_hp_ = unit_->get_hp();
  }
  int get_time_for_change() const override { return change_ms_; }
  void draw(Surface&) override {}

 private:
  std::shared_ptr<UnitObject> unit_;
  int shown_hp_;
  int change_ms_ = time_for_change(0);
};

}  // namespace qv
