#include "engine/graphics/help/stat_dialog.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"

namespace qv {

namespace {

// The text in the font and colour, each opened with a tag and closed with
// "</>"; no colour tag without a colour.
std::string marked(const std::string& text, const std::string& font, const std::string& colour) {
  std::string out = "<" + font + ">";
  out += colour.empty() ? text : "<" + colour + ">" + text + "</>";
  return out + "</>";
}

}  // namespace

StatDialog::StatDialog(std::string desc, Bonuses bonuses) {
  // "Base Value" first, the others in their given order.
  std::stable_partition(bonuses.begin(), bonuses.end(), [](const auto& b) { return b.first == kBaseValue; });
  bonuses_ = std::move(bonuses);
  const std::string translated = translate(desc);
  if (!translated.empty()) lines_ = fix_tags(line_wrap(font, translated, kWrapWidth));

  dialog_text_ = with_breaks(translated);
  for (std::size_t i = 0; i < bonuses_.size(); ++i) {
    // A description that is empty leaves no empty line above the bonuses.
    if (!dialog_text_.empty()) dialog_text_ += "{br}";
    dialog_text_ += bonus_line(bonuses_[i].first, bonuses_[i].second, i == 0);
  }
  set_dialog(make_dialog());
  const int height = font_height(font) * static_cast<int>(lines_.size() + bonuses_.size()) + 16;
  set_frame(dlg()->width(), height);
}

std::string StatDialog::bonus_line(const std::string& source, std::int64_t value, bool first) const {
  const std::string colour = style_color();
  std::string written, value_font = text_font, value_colour = colour;
  if (first) {
    written = std::to_string(value);
  } else if (value > 0) {
    written = "+" + std::to_string(value);
    value_colour = "green";
  } else if (value < 0) {
    written = std::to_string(value);
    value_colour = "red";
  } else {
    written = std::to_string(value);
    value_font = font;
  }
  std::string line = marked(written, value_font, value_colour) + "{max_speed}";
  for (int w = text_width(value_font, written); w < kValueColumn; ++w) line += kFiller;
  return line + "{starting_speed}" + marked(source, font, colour);
}

std::unique_ptr<DialogBox> StatDialog::make_dialog() const {
  auto box = dialog_from_style(style(), dialog_text_, kDialogWidth);
  box->set_position({0, 0});
  return box;
}

}  // namespace qv
