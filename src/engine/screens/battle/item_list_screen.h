#pragma once
// The base of the two item lists of a unit's command: its inventory
// ("item") and the sub-items of a multi-item ("subitem_child"). Each time
// it becomes the top it refreshes its rows from what the unit holds now
// and shows the description panel of the current entry; SELECT opens the
// command menu ("item_child") for that entry.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/map_state.h"
#include "engine/menus/menu_value.h"

namespace qv {

class GameContext;
class ItemObject;
class UnitObject;

namespace hud {
class ItemDescriptionPanel;
}
namespace menus {
class Choice;
}

class ItemListScreen : public MapState {
 public:
  ~ItemListScreen() override;

  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;

  menus::Choice* menu() const { return menu_.get(); }

 protected:
  ItemListScreen(std::string name, GameContext& context);

  // The entries, in order.
  virtual MenuValues rows() const = 0;
  // Whether `item_child` opened from here serves a sub-item.
  virtual bool sub_items() const = 0;
  // BACK: back to where the list was opened from.
  virtual void leave() = 0;

  // The menu over the rows, owned by `owner`, placed by `placement`.
  void make_menu(std::shared_ptr<UnitObject> owner, int visible_rows, bool beside_parent);
  std::shared_ptr<ItemObject> current_item() const;
  void draw_panel_and_menu(Surface& surface);

  GameContext& game_context_;
  std::shared_ptr<UnitObject> unit_;
  std::shared_ptr<menus::Choice> menu_;
  std::unique_ptr<hud::ItemDescriptionPanel> panel_;
};

}  // namespace qv
