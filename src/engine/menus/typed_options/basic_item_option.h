#pragma once
// An option that stands for an item (or for none): its icon and name, and
// a uses column in one of four layouts (NO_USES, USES, FULL_USES, CUSTOM).
// When a component gives the item a uses display with a current figure,
// the option draws that display (CUSTOM) whatever layout was asked for.
// ItemOptionUtils holds the drawing shared with other item pictures.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/component_system/uses_display_config.h"
#include "engine/menus/typed_options/generic_options.h"
#include "utilities/types.h"

namespace qv {
class GameState;
class ItemObject;
}  // namespace qv

namespace qv::menus {

// (name colour, uses colour) as palette names.
using ItemOptionColors = std::pair<std::string, std::string>;

// Where an item's icon, name and uses figures go in a cell of `width`
// with its top-left at (x, y). The name is `name` when given, else the
// item's name; figures are in `font`, the separator in its own colour.
struct ItemOptionUtils {
  struct Cell {
    int x;
    int y;
    int width;
    std::string font;
    HAlignment align;
    ItemOptionColors colors;
    std::optional<std::string> name;
  };
  static void draw_icon(Surface& surf, const ItemObject& item, int x, int y);
  static void draw_without_uses(Surface& surf, const ItemObject& item, const Cell& cell);
  static void draw_with_uses(Surface& surf, const ItemObject& item, const Cell& cell);
  static void draw_with_full_uses(Surface& surf, const ItemObject& item, const Cell& cell);
  static void draw_with_custom_uses(Surface& surf, const ItemObject& item, const Cell& cell,
                                    const UsesDisplayConfig& config);
};

// The item option builders' trailing arguments, as the constructor's
// after the item.
struct ItemOptionArgs {
  std::optional<std::string> display_text;
  int width = 0;
  int height = 0;
  bool ignore = false;
  std::string font = "text";
  std::optional<std::string> text_color;
  HAlignment align = HAlignment::LEFT;
  ItemOptionModes mode = ItemOptionModes::NO_USES;
};

class BasicItemOption : public BaseOption<std::shared_ptr<ItemObject>> {
 public:
  BasicItemOption(GameState& game, int index, std::shared_ptr<ItemObject> item,
                  std::optional<std::string> display_text = std::nullopt, int width = 0, int height = 0,
                  bool ignore = false, std::string font = "text", std::optional<std::string> text_color = std::nullopt,
                  HAlignment align = HAlignment::LEFT, ItemOptionModes mode = ItemOptionModes::NO_USES);

  // A new unowned item of the database record; ValueError "<nid> is not
  // an item" when the database lacks it.
  static std::unique_ptr<BasicItemOption> from_nid(GameState& game, int index, const std::string& nid,
                                                   ItemOptionArgs args = {});
  // The registered item; ValueError "<uid> is not a valid item uid".
  static std::unique_ptr<BasicItemOption> from_uid(GameState& game, int index, UID uid, ItemOptionArgs args = {});
  static std::unique_ptr<BasicItemOption> from_item(GameState& game, int index, std::shared_ptr<ItemObject> item,
                                                    ItemOptionArgs args = {});
  // No item; shows "None" unless given another text.
  static std::unique_ptr<BasicItemOption> empty_option(GameState& game, int index, ItemOptionArgs args = {});

  // Keeps the mode and uses display the option was built with.
  void set(std::shared_ptr<ItemObject> item, std::optional<std::string> display_text = std::nullopt) override;
  int width() const override { return width_ != 0 ? width_ : 104; }
  ItemOptionColors get_color() const;
  // Made on the first request: a weapon's or spell's figures, else the
  // description evaluated for the item's owner; none without an item.
  HelpBox* get_help_box() override;
  void draw(Surface& surf, int x, int y) override;

  ItemOptionModes mode() const { return mode_; }

 private:
  GameState& game_;
  std::string font_;
  std::optional<std::string> text_color_;
  HAlignment align_;
  ItemOptionModes mode_;
  std::optional<UsesDisplayConfig> uses_config_;
};

}  // namespace qv::menus
