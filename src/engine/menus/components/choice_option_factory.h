#pragma once
// How the grid choice menu turns its data into options: the data types it
// knows (CHOICE_TYPES, one row per type naming its option class), the
// conversion of an entry before it is built (cast_value), and the factory
// that builds one option of a class from an entry. The built option is
// held behind ChoiceCell, which is all the menu needs of it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/graphics/help/help_box.h"
#include "engine/platform/surface.h"
#include "utilities/enums.h"

namespace qv {
class SpriteDict;
class GameState;
class ItemObject;
class SkillObject;
class UnitObject;
}  // namespace qv

namespace qv::menus {

// One choice: a text, a whole number, an object, or nothing.
using ChoiceValue = std::variant<std::monostate, std::string, long long, std::shared_ptr<ItemObject>,
                                 std::shared_ptr<SkillObject>, std::shared_ptr<UnitObject>>;

enum class ChoiceOptionClass { TEXT, SKILL, ITEM, UNIT, KLASS, ICON, PORTRAIT, CHIBI };

struct ChoiceType {
  std::string_view name;
  ChoiceOptionClass option_class;
};

inline constexpr ChoiceType CHOICE_TYPES[] = {
    {"type_skill", ChoiceOptionClass::SKILL},       {"type_base_item", ChoiceOptionClass::ITEM},
    {"type_game_item", ChoiceOptionClass::ITEM},    {"type_unit", ChoiceOptionClass::UNIT},
    {"type_class", ChoiceOptionClass::KLASS},       {"type_icon", ChoiceOptionClass::ICON},
    {"type_portrait", ChoiceOptionClass::PORTRAIT}, {"type_chibi", ChoiceOptionClass::CHIBI},
};

// The class of the data type; TEXT for any name the table lacks.
ChoiceOptionClass choice_option_class(std::string_view data_type);

// "type_game_item": the entry as a whole number (ValueError "<entry> is
// not a valid item uid" for a text that is none); any other type: the
// entry unchanged.
ChoiceValue cast_value(std::string_view data_type, const ChoiceValue& value);

// The entry as text: a text itself, a number in digits, else "".
std::string choice_text(const ChoiceValue& value);

// What the grid menu needs of an option of any class.
class ChoiceCell {
 public:
  virtual ~ChoiceCell() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void set_width(int width) = 0;
  // Its picture reaches outside the cell (map sprites).
  virtual bool is_oversize() const = 0;
  virtual const std::string& display_text() const = 0;
  virtual HelpBox* get_help_box() = 0;
  virtual void draw(Surface& surf, int x, int y) = 0;
  virtual void draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) = 0;
};

struct ChoiceMenuOptionFactory {
  // Fails with ValueError "Unknown item: ", "Unknown skill: ", "Unknown
  // unit: " followed by the value for a value of the wrong kind, and with
  // the builders' errors for names the game does not know.
  static std::unique_ptr<ChoiceCell> create_option(GameState& game, ChoiceOptionClass option_class, int index,
                                                     const ChoiceValue& value,
                                                     std::optional<std::string> display_value = std::nullopt,
                                                     int row_width = 0, HAlignment text_align = HAlignment::LEFT);
};

}  // namespace qv::menus
