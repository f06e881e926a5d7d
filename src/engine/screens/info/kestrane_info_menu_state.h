#pragma once
// KestraneInfoMenuState ("info_menu"): the full-screen page about one unit:
// its portrait, name, four stats and weapon ranks on the left; class,
// level, experience, HP and movement, its skills, equipment and fatigue on
// the right. UP and DOWN slide through a list of units, SELECT shows the
// unit it carries, INFO opens help mode (a hand over each piece with its
// help box), AUX switches a player unit's help to its growths, BACK leaves
// through a fade with the last unit shown handed back.
//
// It is opened by name after a fade, with `current_unit` (and optionally
// `scroll_units`) in the game's memory; it changes nothing in the game but
// the memory entries it writes on leaving and the map cursor.

#include <optional>
#include <string>

#include "engine/platform/surface.h"
#include "engine/screens/info/kestrane_info_panels.h"
#include "engine/screens/info/unit_info_screen.h"

namespace qv {

class KestraneInfoMenuState final : public UnitInfoScreen {
 public:
  KestraneInfoMenuState(std::string name, GameContext& context);
  ~KestraneInfoMenuState() override;

  Surface draw(Surface surface) override;

 protected:
  void drop_unit_pictures() override { panels_.reset(); }

 private:
  void build_panels();

  std::optional<KestranePanels> panels_;
  Surface left_frame_;  // the left column with this frame's portrait
};

}  // namespace qv
