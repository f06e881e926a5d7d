#pragma once
// BaseSupportsState: the support conversations outside battle, a table of
// units at the left and the selected unit's partners at the right.
//   "base_supports" (the base): the living party units that have support
//     partners; choosing a waiting rank plays and unlocks it, a viewed one
//     replays it.
//   "extras_supports" (the title's support room): the database units met
//     in any playthrough; ranks unlocked in any playthrough replay as mock
//     events.
// RIGHT or SELECT moves the focus into the panel, LEFT at its first rank
// or BACK out of it again.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fluid_scroll.h"
#include "engine/core/state.h"
#include "engine/menus/menu_value.h"
#include "engine/screens/base/support_replays.h"

namespace qv {

class GameContext;
class MemoryObjects;
class PanoramaBackground;
class SupportDisplay;

namespace menus {
class Table;
}

class BaseSupportsState final : public State {
 public:
  BaseSupportsState(std::string name, GameContext& context, MemoryObjects& objects, SupportReplays replays);
  ~BaseSupportsState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  const menus::Table* menu() const { return menu_.get(); }
  SupportDisplay* display() const { return display_.get(); }
  bool in_display() const { return in_display_; }

 private:
  bool is_extras() const { return name() == "extras_supports"; }
  // The table's unit by nid.
  std::string current_unit_nid() const;
  void show_current_unit();
  void focus_panel(bool on);

  GameContext& context_;
  MemoryObjects& objects_;
  SupportReplays replays_;
  FluidScroll fluid_;
  std::shared_ptr<PanoramaBackground> bg_;
  MenuValues units_;
  std::unique_ptr<menus::Table> menu_;
  std::unique_ptr<SupportDisplay> display_;
  bool in_display_ = false;
};

}  // namespace qv
