// textbox, table and remove_table: boxes of fixed or live text and tables
// of entries that an event keeps over the map, under a nid, until they are
// removed or the event ends. The event does not wait for them. A live box
// whose expression fails shows nothing and logs each distinct failure once.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/game/game_state.h"
#include "engine/graphics/help/speak_style.h"
#include "engine/menus/components/simple_menu_ui.h"
#include "events/commands/command_families.h"
#include "events/commands/event_command_catalog.h"
#include "events/commands/input_arguments.h"
#include "events/dialog/dialog.h"
#include "events/dialog_cards.h"
#include "events/error_once.h"
#include "events/event.h"
#include "events/event_boxes.h"
#include "events/event_services.h"
#include "events/text_evaluator.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr std::string_view kDefaultTextStyle = "__default_text";

// The box settings the command gives; a zero or empty value counts as
// not given, so the style's or the default's stands.
SpeakStyle keyword_settings(const CommandArguments& args) {
  static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
      {"position", "box_position"},   {"width", "width"},         {"speed", "text_speed"},
      {"font_color", "font_color"},   {"font_type", "font_type"}, {"background", "bg"},
      {"num_lines", "num_lines"},
  };
  Value fields = Value::dict();
  for (const auto& [field, parameter] : kFields)
    if (const EventArgument* argument = args.get(parameter); argument && argument->value().truthy())
      fields.set_item(Value(field), argument->value());
  return SpeakStyle::restore(fields);
}

// "__default_text", under the named style, under the command's settings.
SpeakStyle text_box_style(const Event& event, const CommandArguments& args) {
  SpeakStyle style = find_speak_style(event, kDefaultTextStyle).value_or(SpeakStyle{}).copy();
  if (args.contains("style_nid"))
    if (const std::optional<SpeakStyle> named = find_speak_style(event, args.text("style_nid")))
      style = style.update(*named);
  style = style.update(keyword_settings(args));
  if (!style.num_lines || *style.num_lines <= 0) style.num_lines = 1;
  if (!style.transparency) style.transparency = 0.05;
  style.draw_cursor = false;
  return style;
}

// The function a box shows: the expression's value asked afresh each time,
// or the fixed text brace-evaluated once.
std::function<std::string()> text_source(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string text = args.text("text");
  if (!flags.contains("expression")) return [fixed = event.text_evaluator()._evaluate_all(text)] { return fixed; };
  if (!is_python_source(text)) {
    QV_ERROR("textbox: {} is not a valid python expression", text);
    return [] { return std::string(); };
  }
  const bool from_python = flags.contains("from_python");
  return [&event, text, from_python, report = std::make_shared<ErrorOnce>()]() -> std::string {
    try {
      std::string evaluated = event.text_evaluator()._evaluate_all(text);
      if (from_python) return evaluated;
      return _object_to_str(event.text_evaluator().direct_eval(evaluated));
    } catch (const std::exception&) {
      (*report)(fmt::format("textbox: failed to eval {}", text));
      return {};
    }
  };
}

void textbox(Event& event, const CommandArguments& args, const FlagSet& flags) {
  DialogOptions options = Dialog::options_from_style(text_box_style(event, args));
  auto box = std::make_shared<EventBoxOf<DynamicDialogWrapper>>(event.services(), text_source(event, args, flags),
                                                                  std::move(options));
  event.other_boxes.push_back({args.text("nid"), std::move(box)});
}

// A table of entries as one of the event's boxes.
class TableBox final : public EventBox {
 public:
  TableBox(GameState& game, menus::TableData data, menus::SimpleMenuOptions options)
      : table_(game, std::move(data), std::move(options)) {}
  bool update() override { return table_.update(); }
  void draw(Surface& surface) override { table_.draw(surface); }
  menus::SimpleMenuUI& table() { return table_; }

 private:
  menus::SimpleMenuUI table_;
};

void table(Event& event, const CommandArguments& args, const FlagSet& flags) {
  const std::string nid = args.text("nid");
  for (const OtherBox& other : event.other_boxes) {
    if (other.nid == nid) {
      QV_ERROR("table: UI element with nid {} already exists", nid);
      return;
    }
  }
  menus::SimpleMenuOptions options;
  const auto size = size_of(args.value("dimensions")).value_or(std::pair{0, 1});
  options.rows = size.first;
  options.cols = size.second;
  if (args.contains("title")) options.title = args.text("title");
  options.row_width = static_cast<int>(args.number("row_width", -1));
  options.alignment = alignment_of(args.value("alignment"), Alignments::TOP_LEFT);
  if (flags.contains("no_bg")) options.bg.reset();
  else if (args.contains("bg")) options.bg = args.text("bg");
  if (args.contains("entry_type")) options.data_type = args.text("entry_type");
  options.text_align = text_align_of(args.value("text_align"));

  auto report = std::make_shared<ErrorOnce>();
  TableRows rows = _get_rows_of_table(event, args.value("table_data"), flags.contains("expression"),
                                      [report](const std::string& message) { (*report)(message); });
  menus::TableData data = rows.source ? menus::TableData(std::move(rows.source)) : menus::TableData(std::move(rows.rows));
  event.other_boxes.push_back({nid, std::make_shared<TableBox>(event.game_state(), std::move(data), std::move(options))});
}

void remove_table(Event& event, const CommandArguments& args, const FlagSet&) {
  const std::string nid = args.text("nid");
  std::erase_if(event.other_boxes, [&](const OtherBox& other) { return other.nid == nid; });
}

}  // namespace

void register_textbox_commands(EventCommandCatalog& catalog) {
  catalog.add("textbox", textbox);
  catalog.add("table", table);
  catalog.add("remove_table", remove_table);
}

}  // namespace qv
