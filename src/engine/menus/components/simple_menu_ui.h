#pragma once
// SimpleMenuUI: the on-screen, non-interactive box a running event shows
// under a table command's nid: one SimpleIconTable placed on the 240 x 160
// screen by a nine-way alignment, 10 pixels from the edges, filled from
// entry texts of one data type. Each entry text is "nid|choice text"; the
// data type says what the nid names and so which picture, text and payload
// the entry gets. An object that cannot be found gives the entry "ERR".
//
// The data is a list, or a callback asked again every frame (a changed
// answer rebuilds or refills the table). A table of units is parsed again
// every frame even when its data does not change, so that its map sprites
// animate. The event calls update() then draw() each frame.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/menus/components/simple_icon_table.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {
class GameState;
}

namespace qv::menus {

struct DataTypeHeight {
  std::string_view data_type;
  int row_height;
};

inline constexpr int ICON_HEIGHT = 16;
inline constexpr int PORTRAIT_HEIGHT = 80;
inline constexpr int CHIBI_HEIGHT = 32;

// The default row height of each data type; any other type takes 16.
inline constexpr DataTypeHeight HEIGHT_DATA_TYPE_MAP[] = {
    {"type_base_item", ICON_HEIGHT}, {"type_game_item", ICON_HEIGHT}, {"type_skill", ICON_HEIGHT},
    {"type_unit", ICON_HEIGHT},      {"type_class", ICON_HEIGHT},     {"type_portrait", PORTRAIT_HEIGHT},
    {"type_chibi", CHIBI_HEIGHT},    {"type_icon", ICON_HEIGHT},      {"str", ICON_HEIGHT},
};
int default_row_height(std::string_view data_type);

using TableTexts = std::vector<std::string>;
using TableData = std::variant<TableTexts, std::function<TableTexts()>>;

struct SimpleMenuOptions {
  std::string data_type = "str";
  std::optional<std::string> title;
  int rows = 0;
  int cols = 1;
  int row_width = -1;
  Alignments alignment = Alignments::TOP_LEFT;
  std::optional<std::string> bg = std::string("menu_bg_base");  // nothing: no window
  TableOrientation orientation = TableOrientation::VERTICAL;
  HAlignment text_align = HAlignment::LEFT;
};

class SimpleMenuUI {
 public:
  SimpleMenuUI(GameState& game, TableData data, SimpleMenuOptions options = {});
  ~SimpleMenuUI();
  SimpleMenuUI(const SimpleMenuUI&) = delete;
  SimpleMenuUI& operator=(const SimpleMenuUI&) = delete;

  // The same list again changes nothing, except for units (parsed anew).
  void set_data(const TableTexts& raw);
  std::vector<TableEntry> parse_data(const TableTexts& raw) const;
  TableEntry parse_entry(const std::string& raw) const;
  // Takes the callback's answer, or parses units again; always true, so
  // the event keeps the box.
  bool update();
  Surface draw(Surface surf);

  SimpleIconTable& table() { return *table_; }
  const std::string& data_type() const { return data_type_; }

 private:
  GameState& game_;
  std::string data_type_;
  TableTexts data_;
  std::function<TableTexts()> get_data_;
  std::shared_ptr<ui_framework::UIComponent> base_component_;
  std::shared_ptr<SimpleIconTable> table_;
};

}  // namespace qv::menus
