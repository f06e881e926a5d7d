/*
 * Gathers an item's figures as optional texts and lays them out above its description. The
 * constructor asks the help queries once and stores the answers, so later draws show the figures
 * as they were then. The count of figures present decides between one and two rows, and the name
 * line shifts everything below it by v_offset_; make_dialog, draw_content and the frame height all
 * rely on these two values.
 */
#include "engine/graphics/help/item_help_dialog.h"

#include <string>
#include <utility>

#include "data/database/database.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"

namespace qv {

namespace {

// Slots of the figures after the rank, taken in order by those present:
// label position and the x the value ends at.
struct Slot {
  int label_x, y, value_right;
};
constexpr std::array<Slot, 5> kSlots = {{{56, 8, 100}, {106, 8, 144}, {8, 24, 50}, {56, 24, 100}, {106, 24, 144}}};
// Indexed by Figure. The entry for RANK stays empty because the labelled figures start at RANGE.
constexpr std::array<const char*, 6> kLabels = {"", "Rng", "Wt", "Mt", "Hit", "Crit"};

std::optional<std::string> number(std::optional<std::int64_t> value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

}  // namespace

ItemHelpDialog::ItemHelpDialog(const HelpSubject& item, bool first, const HelpUnit* unit_override) {
  const HelpQueries& queries = help_queries();
  std::optional<HelpUnit> owner;
  // The owner is looked up only when no unit was given. It lives in this local because unit and
  // unit_value point into it until the constructor ends.
  if (!unit_override && item.owner_nid) owner = queries.find_unit(*item.owner_nid);
  const HelpUnit* unit = unit_override ? unit_override : owner ? &*owner : nullptr;
  const Value* unit_value = unit ? &unit->value : nullptr;

  if (!first || queries.show_item_name_in_help_dlg(item, unit)) {
    if (const auto override_name = queries.multi_desc_name_override(item, unit)) {
      ValueDict args;
      args.entries.emplace_back(Value("item"), item.self);
      name_ = translate_and_text_evaluate(*override_name, unit_value, &item.self, &args);
    } else {
      name_ = item.name;
    }
    v_offset_ = 16;
  }

  vals_[RANK] = queries.weapon_rank(item, unit);
  // The rank always ends up with a text, which lets draw_content dereference it unchecked.
  if (!vals_[RANK]) vals_[RANK] = item.prf ? "Prf" : "--";
  vals_[RANGE] = queries.get_range_string(unit, item);
  vals_[WEIGHT] = number(item.weight);
  vals_[MIGHT] = number(queries.damage(item, unit));
  vals_[HIT] = number(queries.hit(item, unit));
  const Constant* crit_constant = db().constants.get("crit");
  // With the constant absent or off, the critical figure stays empty and takes no slot.
  if (crit_constant && crit_constant->is_on()) vals_[CRIT] = number(queries.crit(item, unit));
  for (const auto& val : vals_) num_present_ += val ? 1 : 0;
  weapon_type_ = queries.weapon_type(item, unit);

  desc_ = translate_and_text_evaluate(item.desc, unit_value, &item.self);
  int text_lines = 0;
  if (!desc_.empty()) {
    // The dialog needs desc_, num_present_ and v_offset_ settled first, since its text and
    // position come from them.
    set_dialog(make_dialog());
    // A copy run to its end counts the lines.
    auto counter = make_dialog();
    counter->warp_speed();
    text_lines = static_cast<int>(counter->line_count());
  }
  // Rank and two figures fill the first row. With rank, range, weight and might, num_present_ is 4
  // and might falls into the third slot at y = 24, so the header grows by 16, as does the dialog's
  // position in make_dialog.
  const int header = num_present_ > 3 ? 48 : 32;
  set_frame(ITEM_HELP_WIDTH, header + font_height(font) * text_lines + v_offset_);
}

std::unique_ptr<DialogBox> ItemHelpDialog::make_dialog() const {
  // No description means no dialog, and the frame then holds the header alone.
  if (desc_.empty()) return nullptr;
  auto box = dialog_from_style(style(), with_breaks(desc_), ITEM_HELP_WIDTH);
  box->set_position({0, (num_present_ > 3 ? 32 : 16) + v_offset_});
  return box;
}

void ItemHelpDialog::draw_content(Surface& box) {
  const int v = v_offset_;
  if (weapon_type_) draw_weapon(box, *weapon_type_, {8, 8 + v});
  render_text(box, {text_font}, {*vals_[RANK]}, {"blue"}, {50, 8 + v}, HAlignment::RIGHT);
  if (!name_.empty()) render_text(box, {text_font}, {name_}, {"blue"}, {8, 6});
  std::size_t slot = 0;
  for (int figure = RANGE; figure <= CRIT && slot < kSlots.size(); ++figure) {
    const auto& val = vals_[static_cast<std::size_t>(figure)];
    // A missing figure uses up no slot, so those after it move forward: without a weight, might
    // takes the second slot.
    if (!val) continue;
    const Slot& s = kSlots[slot++];
    render_text(box, {text_font}, {kLabels[static_cast<std::size_t>(figure)]}, {"yellow"}, {s.label_x, s.y + v});
    render_text(box, {text_font}, {*val}, {"blue"}, {s.value_right, s.y + v}, HAlignment::RIGHT);
  }
}

}  // namespace qv
