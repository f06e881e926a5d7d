#pragma once
// InfoMenuState: the four-page unit info screen. The portrait column on the
// left; on the right one of four pages that LEFT and RIGHT turn, each
// sliding in sideways: personal data (stats with bars, or growth rates in
// the growth view, extra rows, class skills, fatigue), equipment (items
// and battle figures), skills (personal skills, weapon ranks, supports)
// and the unit's notes (only for a unit with notes under `unit_notes`).
// In help mode AUX pages through a region's help boxes.
//
// It shares its entry, scroll list, unit slide, help mode and leaving with
// the single-page screen; the state table names that one "info_menu", and
// nothing opens this one by name.

#include <array>
#include <optional>
#include <string>

#include "engine/graphics/widgets/logo.h"
#include "engine/graphics/widgets/mouse_indicator.h"
#include "engine/graphics/widgets/scroll_arrow.h"
#include "engine/platform/surface.h"
#include "engine/screens/info/info_menu_panels.h"
#include "engine/screens/info/info_pages.h"
#include "engine/screens/info/multi_desc.h"
#include "engine/screens/info/unit_info_screen.h"

namespace qv {

class InfoMenuState final : public UnitInfoScreen {
 public:
  InfoMenuState(std::string name, GameContext& context);
  ~InfoMenuState() override;

  HookResult start() override;
  Surface draw(Surface surface) override;

  const StatColumns& stat_columns() const { return columns_; }
  // The horizontal offset of the page panels this frame.
  int page_offset_x() const { return page_offset_x_; }
  // Whether a panel of the shown unit has been drawn.
  bool panel_built(InfoPanel panel) const { return panels_[static_cast<std::size_t>(panel)].has_value(); }

 protected:
  void drop_unit_pictures() override;
  void help_aux() override;
  void turn(int direction) override;
  void update_page_slide() override;

 private:
  const Surface& panel(InfoPanel panel);
  void draw_flash(Surface& surface);
  void draw_portrait_column(Surface& surface);
  void draw_header(Surface& surface);
  // Lays the current page's panels on one picture, again only when the
  // page, the view or the unit changes.
  void compose_page();
  void draw_page(Surface& surface);

  StatColumns columns_;
  DialogLists dialogs_;
  StatValues stat_values_;
  std::array<std::optional<Surface>, INFO_PANEL_COUNT> panels_;
  std::optional<std::string> next_page_;
  int page_offset_x_ = 0;
  std::optional<widgets::Logo> logo_;
  std::optional<widgets::ScrollArrow> left_arrow_;
  std::optional<widgets::ScrollArrow> right_arrow_;
  widgets::MouseIndicator mouse_indicator_;
  // Kept between frames so drawing allocates nothing while nothing changes.
  std::array<Surface, 9> flash_;  // the flash at each brightness
  Surface column_frame_;
  Surface header_frame_;
  Surface page_frame_;   // the composed page
  std::string composed_;  // which: page name and view; empty for none
  Surface values_frame_;  // the stat values during a page slide
};

}  // namespace qv
