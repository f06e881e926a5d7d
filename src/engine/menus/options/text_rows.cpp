/*
 * Draws the text-based menu rows: plain texts, lore entries and achievements. A basic row keeps
 * its raw value in `text` and the translation in `display_text`, which is what it measures and
 * draws, so the two must change together. Lore and achievement rows also point at the record they
 * show and read it while drawing, so that record must outlive the row. The `ignore` flag changes a
 * row's colour and, for lore, its label as well.
 */
#include "engine/menus/options/text_rows.h"

#include <algorithm>

#include "data/database/lore.h"
#include "engine/game/achievements.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"

namespace qv::menu_options {

namespace {

constexpr int LORE_LABEL_ROOM = 78;
constexpr int ACHIEVEMENT_ROOM = 220;
constexpr int ACHIEVEMENT_LINE_GAP = 13;

// The early return covers empty and all-blank text; past it a last non-blank character must exist,
// so the length cannot underflow.
std::string trim_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
}

// The description split at each "{br}", each piece trimmed; none for an
// empty description.
std::vector<std::string> description_lines(const std::string& desc) {
  std::vector<std::string> lines;
  if (desc.empty()) return lines;
  std::size_t at = 0;
  while (true) {
    const std::size_t br = desc.find("{br}", at);
    // Empty pieces are kept: "a{br}{br}b" gives "a", "" and "b", which leaves a blank line on
    // screen.
    lines.push_back(trim_blanks(desc.substr(at, br == std::string::npos ? std::string::npos : br - at)));
    if (br == std::string::npos) break;
    // Skips the four characters of "{br}".
    at = br + 4;
  }
  return lines;
}

}  // namespace

EmptyOption::EmptyOption(int index) : MenuRow(index) { ignore = true; }

void EmptyOption::draw_highlight(Surface& surf, SpriteDict& sprites, int x, int y, int menu_width) {
  draw_highlight_strip(surf, sprites, x, y, menu_width);
}

BasicOption::BasicOption(int index, std::string value) : MenuRow(index), text(std::move(value)) {
  display_text = translate(text);
}

void BasicOption::set_text(const std::string& new_text) {
  text = new_text;
  display_text = translate(text);
}

int BasicOption::width() const { return text_width(font, display_text) + 24; }

// `ignore` wins over a colour set on the row.
ColorName BasicOption::get_color() const { return ignore ? ColorName("grey") : color; }

void BasicOption::draw(Surface& surf, int x, int y) {
  render_text(surf, {font}, {display_text}, {get_color().value_or("")}, {x + 5, y});
}

NullOption::NullOption(int index) : BasicOption(index, "Nothing") { ignore = true; }

int HorizOption::width() const { return text_width(font, display_text); }

LoreOption::LoreOption(int index, const Lore& lore) : BasicOption(index, lore.name), lore_(&lore) {}

// Pointer and text are replaced together; otherwise the row would show one entry's name and
// another's category.
void LoreOption::set_lore(const Lore& lore) {
  lore_ = &lore;
  BasicOption::set_text(lore.name);
}

ColorName LoreOption::get_color() const { return ignore ? ColorName("yellow") : color; }

// An ignored row acts as a heading: it shows the entry's category in place of its name.
void LoreOption::draw(Surface& surf, int x, int y) {
  const std::string& label = ignore ? lore_->category : display_text;
  render_text(surf, {font_for(label, LORE_LABEL_ROOM)}, {label}, {get_color().value_or("")}, {x + 6, y});
}

// The description is split once, here, while completion and hiding are asked for again at each
// draw.
AchievementOption::AchievementOption(int index, const Achievement& achievement)
    : BasicOption(index, achievement.name), achievement_(&achievement) {
  lines = description_lines(achievement.desc);
  num_lines = static_cast<int>(lines.size());
}

ColorName AchievementOption::get_color() const {
  return achievement_->get_complete() ? ColorName("white") : ColorName("grey");
}

void AchievementOption::draw(Surface& surf, int x, int y) {
  const bool complete = achievement_->get_complete();
  const bool hidden = achievement_->get_hidden();
  const std::string front = hidden ? std::string("Hidden - ") : achievement_->name + " - ";
  // Measured with "Complete" even while locked, so the title keeps its font when the achievement
  // is completed.
  const std::string title_font = text_width("text", front + "Complete") > ACHIEVEMENT_ROOM ? "narrow" : "text";
  render_text(surf, {title_font}, {front}, {complete ? "yellow" : "grey"}, {x + 5, y});
  // The status word starts where the title ends, so the width must be taken in the font the title
  // was drawn with.
  const int after = x + 5 + text_width(title_font, front);
  render_text(surf, {title_font}, {complete ? "Complete" : "Locked"}, {complete ? "green" : "red"}, {after, y});
  const std::string color = get_color().value_or("");
  // A hidden achievement still shows whether it is complete, but neither its name nor its
  // description.
  if (hidden) {
    render_text(surf, {"text"}, {"???"}, {color}, {x + 5, y + ACHIEVEMENT_LINE_GAP});
    return;
  }
  // One line that is too wide switches the whole description to the narrow font, so its lines
  // never mix fonts.
  const bool wide = std::any_of(lines.begin(), lines.end(),
                                [](const std::string& line) { return text_width("text", line) > ACHIEVEMENT_ROOM; });
  const std::string desc_font = wide ? "narrow" : "text";
  for (int i = 0; i < num_lines; ++i)
    render_text(surf, {desc_font}, {lines[static_cast<std::size_t>(i)]}, {color},
                {x + 5, y + ACHIEVEMENT_LINE_GAP + ACHIEVEMENT_LINE_GAP * i});
}

}  // namespace qv::menu_options
