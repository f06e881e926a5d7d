/*
 * Turns raw entry texts into the pictures, texts and payloads of one SimpleIconTable and draws
 * that table onto a given surface. The constructor builds the table under a base component and
 * fills it once; after that update() fetches or reuses the raw texts and passes them to
 * set_data(), which splits each text and runs it through the parser that the data type selects.
 * draw() then paints the base component with the table inside it. The raw texts of the last fill
 * are kept, both to skip needless parsing and to parse units again.
 */
#include "engine/menus/components/simple_menu_ui.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/ui/ui_align.h"
#include "engine/menus/menu_seams.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv::menus {

namespace {

constexpr int EDGE_MARGIN = 10;
// A map sprite in a 16 x 16 box: drawn this far up and left of the box so
// that the frame's centre falls in it, and spilling this far to each side.
constexpr int SPRITE_SHIFT = 24;
constexpr int SPRITE_SPILL = 12;

// Without a choice the parsers that show text fall back to a default of their own, such as the
// object's name.
struct ParsedText {
  std::string nid;
  std::optional<std::string> choice;
};

// Only the part between the first two bars counts as the choice: "sword|Buy|5" gives nid "sword"
// and choice "Buy", and the "5" is dropped. "sword|" has an empty choice, which is treated as
// none, so the default text shows.
ParsedText split_entry(const std::string& raw) {
  const std::size_t bar = raw.find('|');
  if (bar == std::string::npos) return {raw, std::nullopt};
  const std::size_t second = raw.find('|', bar + 1);
  std::string choice = raw.substr(bar + 1, second == std::string::npos ? std::string::npos : second - bar - 1);
  if (choice.empty()) return {raw.substr(0, bar), std::nullopt};
  return {raw.substr(0, bar), std::move(choice)};
}

TableEntry not_found() { return {{}, "ERR", "ERR", false}; }

// A missing icon is no picture at all.
ui_framework::IconInput picture_of(Surface icon) {
  return icon ? ui_framework::IconInput(std::move(icon)) : ui_framework::IconInput();
}

// Accepts a text only if from_chars consumes all of it: "12" gives 12, while "12a", "+5", an empty
// text and a number too large for long long give nothing.
std::optional<long long> whole_number(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

// A 16 x 16 box whose picture, a map sprite, spills over its neighbours.
ui_framework::IconInput sprite_box(const std::function<void(Surface&, engine::Point)>& draw) {
  // The canvas is 16 + 2 * 12 = 40 pixels a side and its point (12, 12) is the box's corner. The
  // sprite goes to 12 - 24 = -12 on both axes, which is 24 up and left of that corner.
  const int side = 16 + 2 * SPRITE_SPILL;
  Surface canvas = engine::create_surface({side, side}, true);
  draw(canvas, {SPRITE_SPILL - SPRITE_SHIFT, SPRITE_SPILL - SPRITE_SHIFT});
  auto box = std::make_shared<ui_framework::UIComponent>("sprite_box");
  box->set_size(16, 16);
  // Layout counts the box as 16 x 16; the overflow of 12 on each side makes room for the 40 x 40
  // background.
  box->set_overflow(SPRITE_SPILL, SPRITE_SPILL, SPRITE_SPILL, SPRITE_SPILL);
  box->set_background(canvas);
  return box;
}

using Parser = TableEntry (*)(GameState&, const ParsedText&);

// The payload is the nid as written, while a choice replaces only the shown text. The other
// parsers that look up an object follow the same pattern.
TableEntry parse_base_item(GameState& game, const ParsedText& text) {
  const ItemPrefab* item = game.services().database().items.get(text.nid);
  if (!item) return not_found();
  return {picture_of(get_icon(icon_ref(*item))), text.choice.value_or(item->name), text.nid, false};
}

TableEntry parse_game_item(GameState& game, const ParsedText& text) {
  // A uid that is no whole number cannot name a registered item.
  const std::optional<long long> uid = whole_number(text.nid);
  const std::shared_ptr<ItemObject> item = uid ? game.get_item(*uid) : nullptr;
  if (!item) return not_found();
  return {picture_of(get_icon(icon_ref(*item))), text.choice.value_or(item->name), text.nid, false};
}

TableEntry parse_skill(GameState& game, const ParsedText& text) {
  const SkillPrefab* skill = game.services().database().skills.get(text.nid);
  if (!skill) return not_found();
  return {picture_of(get_icon(icon_ref(*skill))), text.choice.value_or(skill->name), skill->nid, false};
}

// Each call makes a new picture component, so a unit's entry never equals the one from the
// previous parse. That is what makes the table take the new sprite frame on each update.
TableEntry parse_unit(GameState& game, const ParsedText& text) {
  const std::shared_ptr<UnitObject> unit = game.get_unit(text.nid);
  if (!unit) return not_found();
  // Capturing by reference works because sprite_box calls the function before it returns and does
  // not keep it. With no unit_row_sprites installed the box stays blank, but the entry keeps its
  // text.
  auto picture = sprite_box([&unit](Surface& canvas, engine::Point at) {
    if (const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get())
      sprites->draw_unit(canvas, *unit, "passive", at);
  });
  return {picture, text.choice.value_or(unit->name.value_or(unit->nid)), unit->nid, false};
}

// A class shows its own map sprite in player colours, as the class
// options of the menus do.
TableEntry parse_class(GameState& game, const ParsedText& text) {
  const Klass* klass = game.services().database().classes.get(text.nid);
  if (!klass) return not_found();
  const std::string nid = text.nid;
  auto picture = sprite_box([&nid](Surface& canvas, engine::Point at) {
    if (const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get())
      sprites->draw_klass(canvas, nid, false, at);
  });
  return {picture, text.choice.value_or(klass->name), nid, false};
}

// Portraits and chibis show a picture alone: a choice in the entry text is ignored and the payload
// is empty. A missing portrait becomes a blank image of the usual size.
TableEntry parse_portrait(GameState&, const ParsedText& text) {
  Surface image = get_portrait_from_nid(text.nid).image;
  if (!image) image = engine::create_surface(INFO_PORTRAIT_SIZE, true);
  return {image, "", "", false};
}

TableEntry parse_chibi(GameState&, const ParsedText& text) {
  Surface image = engine::create_surface(CHIBI_SIZE, true);
  draw_chibi(image, text.nid, engine::Point{0, 0});
  return {image, "", "", false};
}

// "sheet-x-y-name": the 16-pixel cell (x, y) of the icon sheet, shown with
// the name. A nid of another form shows no picture, with its fourth part
// (else the nid itself) as text and payload.
TableEntry parse_icon(GameState&, const ParsedText& text) {
  std::vector<std::string> parts;
  // Splits at every dash, empty parts included, so "sheet-1-2-name" gives four parts. A name with
  // a dash of its own is cut: "sheet-1-2-long-name" shows "long".
  for (std::size_t at = 0;;) {
    const std::size_t dash = text.nid.find('-', at);
    parts.push_back(text.nid.substr(at, dash == std::string::npos ? std::string::npos : dash - at));
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  const std::optional<long long> x = parts.size() >= 4 ? whole_number(parts[1]) : std::nullopt;
  const std::optional<long long> y = parts.size() >= 4 ? whole_number(parts[2]) : std::nullopt;
  if (!x || !y) {
    const std::string name = parts.size() >= 4 ? parts[3] : text.nid;
    return {{}, text.choice.value_or(name), name, false};
  }
  const Surface icon = get_icon_by_nid(parts[0], static_cast<int>(*x), static_cast<int>(*y));
  return {picture_of(icon), text.choice.value_or(parts[3]), parts[3], false};
}

TableEntry parse_text(GameState&, const ParsedText& text) {
  return {{}, text.choice.value_or(text.nid), text.nid, false};
}

struct TypeParser {
  std::string_view data_type;
  Parser parse;
};

// "str" has no row here; parse_entry sends it, like any unknown type, to parse_text.
constexpr std::array<TypeParser, 8> PARSERS = {{
    {"type_base_item", parse_base_item},
    {"type_game_item", parse_game_item},
    {"type_skill", parse_skill},
    {"type_unit", parse_unit},
    {"type_class", parse_class},
    {"type_portrait", parse_portrait},
    {"type_chibi", parse_chibi},
    {"type_icon", parse_icon},
}};

}  // namespace

int default_row_height(std::string_view data_type) {
  for (const DataTypeHeight& row : HEIGHT_DATA_TYPE_MAP)
    if (row.data_type == data_type) return row.row_height;
  return ICON_HEIGHT;
}

// data_type has been moved out of the options by the time the body runs, so the row height is
// looked up from the member. The table starts empty and gets its entries last, once its alignment
// and margins are set.
SimpleMenuUI::SimpleMenuUI(GameState& game, TableData data, SimpleMenuOptions options)
    : game_(game),
      data_type_(std::move(options.data_type)),
      base_component_(ui_framework::UIComponent::create_base_component()) {
  IconTableOptions table_options;
  table_options.num_columns = options.cols;
  table_options.num_rows = options.rows;
  table_options.row_width = options.row_width;
  table_options.background = std::move(options.bg);
  table_options.title = std::move(options.title);
  table_options.orientation = options.orientation;
  table_options.option_text_align = options.text_align;
  table_options.default_row_height = default_row_height(data_type_);
  table_ = std::make_shared<SimpleIconTable>(game_.services().sprites(), "table", base_component_.get(),
                                             std::vector<TableEntry>{}, std::move(table_options));
  if (const auto aligned = ui_framework::convert_align(options.alignment)) {
    table_->set_h_alignment(aligned->first);
    table_->set_v_alignment(aligned->second);
  }
  table_->set_margin(EDGE_MARGIN, EDGE_MARGIN, EDGE_MARGIN, EDGE_MARGIN);
  base_component_->add_child(table_);
  // With a callback, its first answer fills the table at once, so the box has content before the
  // first update().
  if (auto* callback = std::get_if<std::function<TableTexts()>>(&data)) {
    get_data_ = std::move(*callback);
    set_data(get_data_());
  } else {
    set_data(std::get<TableTexts>(data));
  }
}

SimpleMenuUI::~SimpleMenuUI() = default;

TableEntry SimpleMenuUI::parse_entry(const std::string& raw) const {
  const ParsedText text = split_entry(raw);
  for (const TypeParser& parser : PARSERS)
    if (parser.data_type == data_type_) return parser.parse(game_, text);
  return parse_text(game_, text);
}

std::vector<TableEntry> SimpleMenuUI::parse_data(const TableTexts& raw) const {
  std::vector<TableEntry> entries;
  entries.reserve(raw.size());
  for (const std::string& text : raw) entries.push_back(parse_entry(text));
  return entries;
}

// The comparison is on raw texts, so a renamed item or a changed icon does not show until the list
// itself changes. Units are exempt, because their sprites must be drawn again even for the same
// list.
void SimpleMenuUI::set_data(const TableTexts& raw) {
  if (raw == data_ && data_type_ != "type_unit") return;
  data_ = raw;
  table_->set_data(parse_data(data_));
}

// A callback's answer replaces whatever was set through set_data() from outside. Without one,
// units pass data_ back in as its own argument; the self-assignment leaves the list as it was and
// the parse runs again.
bool SimpleMenuUI::update() {
  if (get_data_)
    set_data(get_data_());
  else if (data_type_ == "type_unit")
    set_data(data_);
  return true;
}

Surface SimpleMenuUI::draw(Surface surf) {
  engine::blit(surf, base_component_->to_surf_view(), {0, 0});
  return surf;
}

}  // namespace qv::menus
