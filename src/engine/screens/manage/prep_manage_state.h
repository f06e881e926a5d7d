#pragma once
// PrepManageState ("prep_manage", "base_manage"): the table of the party's
// living units, deployed ones first, with the item box of the unit under
// the cursor and a legend. SELECT opens the unit's action table, START
// offers to optimize everyone, INFO opens the unit's info screen. It makes
// the table and the backdrop the other management and item screens borrow.
// Named "base_manage" it shows plain unit rows over the base's backdrop.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/surface.h"
#include "engine/screens/manage/manage_screen.h"

namespace qv {

class PrepManageState : public ManageScreen {
 public:
  PrepManageState(std::string name, GameContext& context, MemoryObjects& objects);
  ~PrepManageState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const std::vector<std::shared_ptr<UnitObject>>& units() const { return units_; }
  menus::Table* menu() const { return menu_.get(); }

 private:
  // The legend: the buttons of SELECT and START with what they do.
  Surface create_quick_disp() const;

  std::vector<std::shared_ptr<UnitObject>> units_;
  Surface quick_disp_;
};

}  // namespace qv
