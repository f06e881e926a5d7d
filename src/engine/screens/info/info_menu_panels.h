#pragma once
// The panels of the four-page unit info screen, each drawn for one unit
// into a transparent surface and kept until the unit changes: the portrait
// column (96x160) and the page panels (240x160, at screen positions).
// Drawing a panel registers its help regions with the screen's graph: the
// portrait column under "all", every other panel under its page's set.

#include <cstddef>
#include <string_view>

#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "engine/screens/info/info_pages.h"

namespace qv {

class Database;
class DialogLists;
class GameState;
class InfoGraph;
class UnitObject;

enum class InfoPanel {
  PORTRAIT_COLUMN,
  PERSONAL_DATA,  // the stat view (values are drawn each frame apart)
  GROWTHS,        // the growth view
  CLASS_SKILLS,
  FATIGUE,
  EQUIPMENT,
  PERSONAL_SKILLS,
  WEAPON_RANKS,
  SUPPORTS,
  NOTES,
};
inline constexpr std::size_t INFO_PANEL_COUNT = 10;

// What a panel is drawn from and registers into.
struct InfoPanelSource {
  GameState& game;
  UnitObject& unit;
  InfoGraph& graph;
  DialogLists& dialogs;
  const StatColumns& columns;
};

Surface build_info_panel(InfoPanel panel, const InfoPanelSource& source);

// The stat view's numbers, drawn each frame so capped stats glow: both
// stat columns and the LEAD row, at their page positions moved by `shift`.
class StatValues {
 public:
  void draw(Surface& page, const Database& database, const UnitObject& unit, const StatColumns& columns,
            engine::Point shift);

 private:
  Surface row_;  // kept between frames
};

// A stat label's colour: the growth colour
// of the unit's growth rate for a stat with `growth_colors` on a player
// unit, else "yellow".
std::string_view stat_label_color(const Database& database, const UnitObject& unit, std::string_view stat_nid);

}  // namespace qv
