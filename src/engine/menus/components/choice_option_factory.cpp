/*
 * Maps a data type name to an option class, converts an entry where its type asks for it, and
 * builds the matching option behind the ChoiceCell interface. An entry should pass through
 * cast_value() before create_option(), because the factory picks the builder from the kind of
 * value held: a number is looked up as a uid, a text as a nid. Items, skills and units reject
 * kinds they cannot use, while the remaining classes work on the entry's text alone.
 */
#include "engine/menus/components/choice_option_factory.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/menus/typed_options/basic_item_option.h"
#include "engine/menus/typed_options/basic_options.h"
#include "engine/menus/typed_options/generic_options.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "utilities/errors.h"

namespace qv::menus {

namespace {

// Owns one concrete option and forwards each call to it, so option classes need no common base of
// their own. An option class must offer all the methods used here, with is_oversize() callable on
// the class itself.
template <typename O>
class HeldOption final : public ChoiceCell {
 public:
  explicit HeldOption(std::unique_ptr<O> option) : option_(std::move(option)) {}
  int width() const override { return option_->width(); }
  int height() const override { return option_->height(); }
  void set_width(int width) override { option_->set_width(width); }
  bool is_oversize() const override { return O::is_oversize(); }
  const std::string& display_text() const override { return option_->display_text(); }
  HelpBox* get_help_box() override { return option_->get_help_box(); }
  void draw(Surface& surf, int x, int y) override { option_->draw(surf, x, y); }
  void draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) override {
    option_->draw_highlight(surf, sprites, x, y, menu_width);
  }

 private:
  std::unique_ptr<O> option_;
};

// Deduces the option class from the pointer, so callers need not name it, and takes over
// ownership.
template <typename O>
std::unique_ptr<ChoiceCell> hold(std::unique_ptr<O> option) {
  return std::make_unique<HeldOption<O>>(std::move(option));
}

// Being noreturn, it lets the branches below end without a return value. Objects have no text
// form, so for them the message ends after the colon.
[[noreturn]] void unknown(const char* kind, const ChoiceValue& value) {
  throw ValueError(fmt::format("Unknown {}: {}", kind, choice_text(value)));
}

}  // namespace

ChoiceOptionClass choice_option_class(std::string_view data_type) {
  for (const ChoiceType& type : CHOICE_TYPES)
    if (type.name == data_type) return type.option_class;
  return ChoiceOptionClass::TEXT;
}

std::string choice_text(const ChoiceValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
  return {};
}

// Only a text under "type_game_item" is converted; numbers, objects and an empty value pass
// through unchanged.
ChoiceValue cast_value(std::string_view data_type, const ChoiceValue& value) {
  if (data_type != "type_game_item") return value;
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return value;
  long long uid = 0;
  const char* end = text->data() + text->size();
  const auto [at, error] = std::from_chars(text->data(), end, uid);
  // The whole text has to be consumed: "42" gives 42, while "42a" stops early and " 42" fails at
  // the blank. A number too large for long long sets the error and is rejected as well.
  if (text->empty() || error != std::errc() || at != end)
    throw ValueError(fmt::format("{} is not a valid item uid", *text));
  return uid;
}

std::unique_ptr<ChoiceCell> ChoiceMenuOptionFactory::create_option(GameState& game, ChoiceOptionClass option_class,
                                                                     int index, const ChoiceValue& value,
                                                                     std::optional<std::string> display_value,
                                                                     int row_width, HAlignment text_align) {
  const std::string text = choice_text(value);
  switch (option_class) {
    case ChoiceOptionClass::ITEM: {
      ItemOptionArgs args;
      args.display_text = display_value;
      args.width = row_width;
      args.align = text_align;
      const auto* number = std::get_if<long long>(&value);
      // Nothing, 0 and an empty text all mean an empty item row. This is tested first, since
      // otherwise 0 would be looked up as a uid and the empty text as a nid.
      if (std::holds_alternative<std::monostate>(value) || (number && *number == 0) ||
          (std::holds_alternative<std::string>(value) && text.empty()))
        return hold(BasicItemOption::empty_option(game, index, std::move(args)));
      if (const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value))
        return hold(BasicItemOption::from_item(game, index, *item, std::move(args)));
      if (number) return hold(BasicItemOption::from_uid(game, index, *number, std::move(args)));
      // Digits left as text are looked up as a nid; only cast_value() turns them into a uid.
      if (std::holds_alternative<std::string>(value))
        return hold(BasicItemOption::from_nid(game, index, text, std::move(args)));
      // Reached by skill and unit objects, which are no items.
      unknown("item", value);
    }
    case ChoiceOptionClass::SKILL: {
      std::unique_ptr<BasicSkillOption> option;
      if (const auto* skill = std::get_if<std::shared_ptr<SkillObject>>(&value))
        option = BasicSkillOption::from_skill(index, *skill, display_value);
      else if (const auto* number = std::get_if<long long>(&value))
        option = BasicSkillOption::from_uid(game, index, *number, display_value);
      else if (std::holds_alternative<std::string>(value))
        option = BasicSkillOption::from_nid(game, index, text, display_value);
      else
        unknown("skill", value);
      // The skill builders take no width, so it is set once the option exists. The alignment is
      // not passed on for skills, and units are handled the same way.
      option->set_width(row_width);
      return hold(std::move(option));
    }
    case ChoiceOptionClass::UNIT: {
      std::unique_ptr<BasicUnitOption> option;
      if (const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value))
        option = BasicUnitOption::from_unit(index, *unit, display_value);
      else if (std::holds_alternative<std::string>(value))
        option = BasicUnitOption::from_nid(game, index, text, display_value);
      else
        unknown("unit", value);
      option->set_width(row_width);
      return hold(std::move(option));
    }
    // From here on only the text is used, so a value of another kind raises no error here: the
    // number 5 becomes "5" and an object becomes an empty text.
    case ChoiceOptionClass::KLASS:
      return hold(std::make_unique<BasicKlassOption>(game.services().database(), index, text, display_value, row_width,
                                                     0, false, "text", text_align));
    case ChoiceOptionClass::ICON:
      return hold(std::make_unique<BasicIconOption>(index, text, display_value, row_width, 0, false, "text",
                                                    text_align));
    // Portrait and chibi options take only the index and the text; display value, width and
    // alignment have no effect on them.
    case ChoiceOptionClass::PORTRAIT:
      return hold(std::make_unique<BasicPortraitOption>(index, text));
    case ChoiceOptionClass::CHIBI:
      return hold(std::make_unique<BasicChibiOption>(index, text));
    // Leaves the switch for the shared return below, which also gives the function a result for a
    // value outside the enum.
    case ChoiceOptionClass::TEXT:
      break;
  }
  return hold(std::make_unique<TextOption>(index, text, display_value, row_width, 0, false, "text", "white",
                                           text_align));
}

}  // namespace qv::menus
