#pragma once
// The item rows of the classic menus: the plain row (icon, name, uses),
// the convoy row, the full uses row (current / maximum), the shop rows with
// a price and the repair price, and the stock row. Their colours follow the
// item's text colour, its owner's ability to use it and whether it drops;
// their uses figures follow the components' uses display, then the uses,
// charges and cooldown of the item or its parent item.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/component_system/uses_display_config.h"
#include "engine/menus/options/text_rows.h"

namespace qv {
class GameState;
}

namespace qv::menu_options {

// (name colour, uses colour); nothing is the font's default colour.
using ItemColors = std::pair<ColorName, ColorName>;

class ItemOption : public BasicOption {
 public:
  ItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item);
  MenuValue get() const override { return item_; }
  void set_text(const std::string&) override {}
  int width() const override { return 104; }
  void draw(Surface& surf, int x, int y) override;
  // A weapon or spell of its owner: the item's figures; otherwise its
  // description evaluated for the owner.
  std::unique_ptr<HelpBox> get_help_box() const override;

  virtual ItemColors get_color() const;
  // Replaces the item and takes its text colour and uses display anew.
  void set_item(std::shared_ptr<ItemObject> item);
  const std::shared_ptr<ItemObject>& item() const { return item_; }

  std::optional<UsesDisplayConfig> uses_config;

 protected:
  // The unit the game holds under the item's owner nid, or null.
  std::shared_ptr<UnitObject> item_owner() const;
  // The icon at (x + 2, y) and the name at (x + 20, y) in `main`.
  void draw_icon_and_name(Surface& surf, int x, int y, const ColorName& main) const;
  // The colours for an owner (null: none), with or without the droppable
  // step.
  ItemColors colors_for(UnitObject* owner, bool droppable_step) const;

  GameState& game_;
  std::shared_ptr<ItemObject> item_;
};

// A convoy row: colours and uses display for the convoy menu's unit; no
// droppable colour. 112 wide.
class ConvoyItemOption : public ItemOption {
 public:
  ConvoyItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item, std::shared_ptr<UnitObject> owner);
  int width() const override { return 112; }
  ItemColors get_color() const override;

  std::shared_ptr<UnitObject> owner;
};

// Current and maximum uses: a right-aligned at x + 96, the separator at
// x + 98, b right-aligned at x + 120. 108 wide.
class FullItemOption : public ItemOption {
 public:
  using ItemOption::ItemOption;
  int width() const override { return 108; }
  void draw(Surface& surf, int x, int y) override;
};

// A shop row: uses right-aligned at x + 100 and the price of `disp_value`
// ("buy", "sell"; any other word shows "--") at the right. 152 wide.
class ValueItemOption : public ItemOption {
 public:
  ValueItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item, std::string disp_value);
  int width() const override { return 152; }
  void draw(Surface& surf, int x, int y) override;

  std::string disp_value;

 protected:
  void draw_uses(Surface& surf, int x, int y, ColorName uses_color) const;
};

// A repair row: the item's uses and the repair price, "blue" only while it
// is below the party's money.
class RepairValueItemOption : public ValueItemOption {
 public:
  using ValueItemOption::ValueItemOption;
  void draw(Surface& surf, int x, int y) override;
};

// A shop row with the stock left right-aligned at x + 128 ("--" when
// negative). 168 wide.
class StockValueItemOption : public ValueItemOption {
 public:
  StockValueItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item, std::string disp_value,
                       int stock);
  int width() const override { return 168; }
  void draw(Surface& surf, int x, int y) override;

  int stock;
};

// A skill: icon and name in its colour ("blue", also when ignored); its
// help box is the description evaluated for its owner.
class SkillOption : public BasicOption {
 public:
  SkillOption(GameState& game, int index, std::shared_ptr<SkillObject> skill);
  MenuValue get() const override { return skill_; }
  void set_text(const std::string&) override {}
  int width() const override { return 104; }
  void draw(Surface& surf, int x, int y) override;
  std::unique_ptr<HelpBox> get_help_box() const override;

 private:
  GameState& game_;
  std::shared_ptr<SkillObject> skill_;
};

}  // namespace qv::menu_options
