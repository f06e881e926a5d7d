#pragma once
// UnitChooser: the base screens that pick one unit from a table of the
// party's living units, deployed ones first, over the base backdrop. The
// item box of the unit under the cursor and a button legend sit below the
// table. SELECT fades to the chooser's next screen with the unit under
// "current_unit"; INFO opens the unit's info screen; BACK fades back. On
// coming back the cursor returns to the unit under "current_unit" unless
// that unit is greyed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/surface.h"
#include "engine/screens/manage/manage_screen.h"

namespace qv {

class UnitChooser : public ManageScreen {
 public:
  ~UnitChooser() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Table* menu() const { return menu_.get(); }
  const std::vector<std::shared_ptr<UnitObject>>& units() const { return units_; }

 protected:
  struct Choice {
    // The screen SELECT fades to.
    std::string next_state;
    // A held direction moves as a fresh push only when that direction
    // itself went down this frame (else when any direction did).
    bool own_first_push = false;
    // The info screen scrolls through the table's units (else the party).
    bool info_scrolls_table = false;
  };

  UnitChooser(std::string name, GameContext& context, MemoryObjects& objects, Choice choice);

  // The backdrop when the base has none under "base_bg".
  virtual std::shared_ptr<PanoramaBackground> fallback_background() = 0;
  // The word of the legend beside the SELECT button.
  virtual std::string legend_text() const = 0;
  // The item box of the unit under the cursor.
  virtual void draw_unit_box(Surface& surface) = 0;

  std::shared_ptr<UnitObject> current_unit() const;
  // Greys the units flagged, in table order, and keeps the cursor off them
  // on coming back.
  void grey(const std::vector<bool>& greyed);
  // The legend: the SELECT button image beside `text`.
  Surface legend(const std::string& text) const;

  std::vector<std::shared_ptr<UnitObject>> units_;

 private:
  Choice choice_;
  std::vector<bool> greyed_;
  Surface quick_disp_;
};

}  // namespace qv
