/*
 * Types out dialogue by cutting its wrapped lines at a running count of visible characters. The
 * raw text is split into paragraphs and wrapped, and the lines, their lengths and the wait points
 * are kept in a cache that lines() refills when text, width or font changes. The queries about
 * waiting, being done and lines begun all compare the visible count with that cache, so they go
 * through lines() first. On a reset the visible pieces are laid out, and then the cursor is placed
 * after the last piece if the text is waiting.
 */
#include "engine/graphics/ui/dialog_text_component.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/text/utf8.h"

namespace qv::ui_framework {

namespace {

constexpr std::string_view kWait = "{w}";
constexpr std::string_view kBreak = "{br}";
constexpr std::string_view kBar = "|";
constexpr std::string_view kCursorSurface = "waiting_cursor";

// The search resumes after each match, so inserted text is not searched again. The string to
// replace must not be empty, because the scan moves on by its length and would otherwise never
// end.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(from, at);
    if (found == std::string_view::npos) {
      out.append(text.substr(at));
      return out;
    }
    out.append(text.substr(at, found - at));
    out.append(to);
    at = found + from.size();
  }
}

// The paragraphs of a text whose "{w}" marks are gone.
std::vector<std::string> paragraphs(std::string_view unmarked) {
  // Both paragraph marks become one, so a single search splits the text: "a|b{br}" gives "a", "b"
  // and an empty last paragraph.
  const std::string text = replace_all(unmarked, kBar, kBreak);
  std::vector<std::string> out;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(kBreak, at);
    out.push_back(text.substr(at, found == std::string::npos ? std::string::npos : found - at));
    if (found == std::string::npos) return out;
    at = found + kBreak.size();
  }
}

// A character of several bytes counts as not blank. The cast is needed because std::isspace is
// undefined for negative char values.
bool is_blank(std::string_view character) {
  return character.size() == 1 && std::isspace(static_cast<unsigned char>(character[0]));
}

// Characters that are not white space.
int count_marks(std::string_view text) {
  int count = 0;
  utf8::for_each_char(text, [&](std::string_view c) { count += is_blank(c) ? 0 : 1; });
  return count;
}

}  // namespace

// The base starts with an empty text; the real one is set here because virtual calls made while
// the base is being constructed would not reach this class's overrides.
DialogTextComponent::DialogTextComponent(std::string name, UIComponent* parent, std::string text,
                                         std::string font_name)
    : PlainTextComponent(Deferred{}, std::move(name), parent, "", std::move(font_name)),
      cursor_(sprites().get("waiting_cursor", "")) {
  set_text(std::move(text));
  lay_out();
}

void DialogTextComponent::set_text(std::string text) {
  // This has to come before the text is moved away below. "a{w}b|c" becomes "abc", with nothing in
  // place of the paragraph mark.
  processed_text_ = replace_all(replace_all(replace_all(text, kWait, ""), kBar, ""), kBreak, "");
  set_text_field(std::move(text));
  set_visible_chars_field(0);
}

void DialogTextComponent::set_should_draw_cursor(bool b) {
  should_display_waiting_cursor_ = b;
  set_should_redraw();
  remove_surf(kCursorSurface);
}

std::vector<std::string> DialogTextComponent::add_breaks_to_raw_dialog(const std::string& text) const {
  std::vector<std::string> out;
  // Wait marks go before wrapping, so they take up neither width nor positions in the lines.
  for (const std::string& paragraph : paragraphs(replace_all(text, kWait, ""))) {
    if (count_marks(paragraph) == 0) continue;  // an empty paragraph gives no line
    for (std::string& line : wrap_lines(paragraph)) out.push_back(std::move(line));
  }
  return out;
}

// Wrapping may change white space, so a place in the raw text is matched to the lines by counting
// only the characters that are not blank. For "ab {w}cd" laid out on one line, two such characters
// stand before the mark; the second is at position 1, so the wait point is 2 and "ab" shows.
std::vector<int> DialogTextComponent::generate_indexes_of_wait_points(const std::string& text) const {
  const std::vector<std::string> all = add_breaks_to_raw_dialog(text);
  // Where each character that is not white space stands along the lines.
  std::vector<int> mark_positions;
  int position = 0;
  for (const std::string& line : all)
    utf8::for_each_char(line, [&](std::string_view c) {
      if (!is_blank(c)) mark_positions.push_back(position);
      ++position;
    });
  std::vector<int> points;
  for (std::size_t at = text.find(kWait); at != std::string::npos; at = text.find(kWait, at + kWait.size())) {
    // Earlier wait marks are dropped from the text before this one, or their own characters would
    // be counted.
    const std::string before = replace_all(text.substr(0, at), kWait, "");
    if (all.empty()) {
      // Nothing laid out (no width yet): the count of the text before it.
      points.push_back(static_cast<int>(utf8::length(before)));
      continue;
    }
    const int marks = count_marks(replace_all(replace_all(before, kBar, ""), kBreak, ""));
    // A mark with nothing but blanks before it waits at count 0, before the first character; there
    // is no earlier character to look up.
    if (marks == 0)
      points.push_back(0);
    else
      points.push_back(mark_positions[static_cast<std::size_t>(std::min<int>(marks, mark_positions.size()) - 1)] + 1);
  }
  return points;
}

// The returned reference and the cached lengths, total and wait points hold until a later call
// finds a changed key.
const std::vector<std::string>& DialogTextComponent::lines() const {
  const std::string& font = text_props().font_name;
  if (cache_.width != iwidth() || cache_.font != font || cache_.text != text()) {
    cache_.width = iwidth();
    cache_.font = font;
    cache_.text = text();
    cache_.lines = add_breaks_to_raw_dialog(text());
    cache_.lengths.clear();
    cache_.total = 0;
    for (const std::string& line : cache_.lines) {
      cache_.lengths.push_back(static_cast<int>(utf8::length(line)));
      cache_.total += cache_.lengths.back();
    }
    // This wraps the text itself instead of calling lines(), so refilling the cache does not
    // recurse.
    cache_.wait_points = generate_indexes_of_wait_points(text());
  }
  return cache_.lines;
}

const std::vector<int>& DialogTextComponent::wait_points() const {
  lines();
  return cache_.wait_points;
}

int DialogTextComponent::total_positions() const {
  lines();
  return cache_.total;
}

bool DialogTextComponent::is_done() const {
  if (lines().empty()) return true;
  // With lines "ab " and "cd " the total is 6 and the text is done at 5.
  return num_visible_chars() >= total_positions() - 1;
}

bool DialogTextComponent::is_waiting() const {
  const std::vector<int>& points = wait_points();
  // The count must equal a wait point exactly; a caller that advances it by more than one
  // character can step over a wait.
  return std::find(points.begin(), points.end(), num_visible_chars()) != points.end() || is_done();
}

bool DialogTextComponent::is_at_end_of_line() const {
  lines();
  // With two lines of length 3 the counts 3 and 6 are line ends; 4 leaves 1, then -2, and is not.
  // A count of 0 is no line end.
  int remainder = num_visible_chars();
  for (const int length : cache_.lengths) {
    remainder -= length;
    if (remainder == 0) return true;
    if (remainder < 0) return false;
  }
  return false;
}

int DialogTextComponent::num_lines_visible() const {
  lines();
  int remainder = num_visible_chars();
  int begun = 0;
  for (const int length : cache_.lengths) {
    if (remainder <= 0) break;
    ++begun;
    remainder -= length;
  }
  return begun;
}

double DialogTextComponent::num_lines_onscreen() const {
  const int fh = font_height();
  // Three lines begun and a scroll of 8 at a font height of 16 give 2.5. A font height of 0 leaves
  // the scroll out.
  return num_lines_visible() - (fh > 0 ? static_cast<double>(scroll().y) / fh : 0.0);
}

int DialogTextComponent::get_max_lines() const {
  return text_props().max_lines > 0 ? text_props().max_lines : kUnlimitedLines;
}

// Each call moves the bob, so it should run once per draw. At a font height of 16, on the second
// line and with a bob of 0, the result is 0 + 5 + 16 = 21. Before any character shows, the cursor
// stands on the first line.
int DialogTextComponent::wiggle_cursor_height() {
  cursor_y_offset_index_ = (cursor_y_offset_index_ + 1) % static_cast<int>(cursor_y_offset.size());
  const int fh = font_height();
  const int line = std::max(num_lines_visible(), 1);
  return cursor_y_offset[static_cast<std::size_t>(cursor_y_offset_index_)] + fh / 3 + fh * (line - 1);
}

// The bob advances only when the cursor is placed during a reset, so the component asks for a
// redraw as long as the cursor is switched on.
bool DialogTextComponent::should_redraw() const {
  return PlainTextComponent::should_redraw() || should_display_waiting_cursor_;
}

void DialogTextComponent::lay_out() {
  const std::vector<std::string>& all = lines();
  // Whole lines while the count covers them, then the start of the next.
  std::vector<std::string> pieces;
  int remaining = std::max(num_visible_chars(), 0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // With lines "ab " and "cd ", a count of 4 gives "ab " and "c". A count of 3 gives "ab " and
    // an empty piece for the line about to begin.
    if (remaining >= cache_.lengths[i]) {
      pieces.push_back(all[i]);
      remaining -= cache_.lengths[i];
      continue;
    }
    pieces.emplace_back(utf8::substr(all[i], 0, static_cast<std::size_t>(remaining)));
    break;
  }
  set_lines(all.size(), pieces);
  last_piece_ = pieces.empty() ? std::nullopt : std::optional<std::string>(pieces.back());
}

void DialogTextComponent::place_cursor(const std::string& last_piece) {
  // The old cursor goes first, so repeated draws do not pile up cursors under the same name.
  remove_surf(kCursorSurface);
  if (!cursor_) return;
  const int x = text_width(text_props().font_name, last_piece) + 1;
  add_surf(cursor_, {static_cast<double>(x), static_cast<double>(wiggle_cursor_height())}, 0,
           std::string(kCursorSurface));
}

void DialogTextComponent::_reset(const std::string& /*reason*/) {
  // Laying out comes first because it sets the last piece, from whose width the cursor's x is
  // taken.
  lay_out();
  if (should_display_waiting_cursor_ && is_waiting() && last_piece_) place_cursor(*last_piece_);
}

}  // namespace qv::ui_framework
