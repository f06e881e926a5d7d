/*
 * Splits a description into lines and types them below an optional name. The constructor depends
 * on its order: translated text to lines_, then the greatest width, the joined dialog_text_, the
 * dialog, and last the frame sized after it. make_dialog reads the same fields again when the box
 * is shown anew.
 */
#include "engine/graphics/help/help_dialog.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"

namespace qv {

std::vector<std::string> help_lines(const std::string& desc) {
  // Starting with one piece gives an empty description one empty piece; two marks in a row leave
  // an empty piece between them.
  std::vector<std::string> pieces(1);
  for (std::size_t at = 0; at < desc.size();) {
    if (desc.compare(at, 4, "{br}") == 0 || desc[at] == '\n') {
      at += desc[at] == '\n' ? 1 : 4;
      pieces.emplace_back();
      continue;
    }
    pieces.back().push_back(desc[at++]);
  }
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    // A piece 450 pixels wide gives 1 + 450 / 200 = 3 lines; one of exactly 200 already gives 2.
    const int n = 1 + text_width(HelpBox::font, piece) / HelpBox::MAX_TEXT_WIDTH;
    for (std::string& line : split(HelpBox::font, piece, n, HelpBox::MAX_TEXT_WIDTH)) lines.push_back(std::move(line));
  }
  return fix_tags(lines);
}

std::string with_breaks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += "{br}";
    else
      out.push_back(c);
  }
  return out;
}

namespace {
std::string join_breaks(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "{br}" : "") + lines[i];
  return out;
}
}  // namespace

HelpDialog::HelpDialog(std::string desc, std::string name) : name_(std::move(name)) {
  lines_ = help_lines(translate(desc));
  greatest_line_len_ = get_max_width(font, lines_);
  int num_lines = static_cast<int>(lines_.size());
  if (!name_.empty()) {
    greatest_line_len_ = std::max(greatest_line_len_, text_width(font, name_));
    ++num_lines;
  }
  // The dialog types the lines as split here, so its lines match the height.
  dialog_text_ = join_breaks(lines_);
  // Called during construction, this reaches HelpDialog's own make_dialog, which needs
  // dialog_text_ and greatest_line_len_ set by now.
  set_dialog(make_dialog());
  const int height = font_height(font) * num_lines + 16;
  // The width is the dialog's, which may be rounded up: a longest line of 101 asks for 117, and
  // PlainDialog makes that 120.
  set_frame(dlg()->width(), height);
}

std::unique_ptr<DialogBox> HelpDialog::make_dialog() const {
  auto box = dialog_from_style(style(), dialog_text_, greatest_line_len_ + 16);
  box->set_position({0, name_.empty() ? 0 : 16});
  return box;
}

void HelpDialog::draw_content(Surface& box) {
  if (!name_.empty()) render_text(box, {font}, {name_}, {style_color()}, {8, 8});
}

}  // namespace qv
