#pragma once
// PrepCompact: the menu of the compact preparation screen. A short list of
// commands on the left of the panel "prep_window", a description box to
// its right always describing the command under the cursor, and at the top
// right a plate with the chapter's name over its objective. The owning
// screen decides what each command does.

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/help/dialog_box.h"
#include "engine/menus/choice_menu.h"

namespace qv::menus {

class PrepCompact : public Choice {
 public:
  static constexpr int VISIBLE_ROWS = 5;
  static constexpr int LIST_WIDTH = 64;

  // One description per option; the objective and chapter name come from
  // the game variable "_prep_compact_disp".
  PrepCompact(GameState& game, const std::vector<std::string>& options, std::vector<std::string> info,
              const std::string& objective, const std::string& chapter);

  // The objective's first comma-separated part, evaluated, with "{comma}"
  // as a comma.
  static std::string objective_line(const std::string& objective);

  // A move that moved rebuilds the description box.
  bool move_up(bool first_push = true) override;
  bool move_down(bool first_push = true) override;
  int get_menu_width() const override { return LIST_WIDTH; }
  Surface& draw(Surface& surf) override;

  std::vector<std::string> info;
  std::unique_ptr<DialogBox> dlg;
  // The chapter plate and objective box, made once; empty when both texts
  // are.
  Surface obj_surf;

 private:
  void update_info_desc();
  Surface create_objective_surf(const std::string& objective, const std::string& chapter) const;
};

}  // namespace qv::menus
