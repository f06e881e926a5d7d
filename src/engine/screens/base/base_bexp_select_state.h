#pragma once
// BaseBEXPSelectState ("base_bexp_select"): the table of the party's
// living units (deployed ones first) from which the player picks the one
// to spend bonus experience on. A unit at its class's maximum level is
// greyed unless it promotes by itself. SELECT fades to
// "base_bexp_allocate" with the unit under "current_unit"; INFO opens the
// unit's info screen; BACK fades back. The song under the game variable
// "_bexp_menu_music" fades in whenever the chooser is on top.

#include <memory>
#include <string>

#include "engine/screens/base/unit_chooser.h"

namespace qv {

class BaseBEXPSelectState final : public UnitChooser {
 public:
  BaseBEXPSelectState(std::string name, GameContext& context, MemoryObjects& objects);
  ~BaseBEXPSelectState() override;

  HookResult begin() override;

 private:
  std::shared_ptr<PanoramaBackground> fallback_background() override;
  // The button legend: "Manage" beside the SELECT button image.
  std::string legend_text() const override { return "Manage"; }
  void draw_unit_box(Surface& surface) override;
};

}  // namespace qv
