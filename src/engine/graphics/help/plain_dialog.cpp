/*
 * Types styled text character by character and draws the last lines begun. The constructor parses
 * the text once into parts that share one numbering, which counts characters outside tags: lines_
 * holds ranges, speeds_ has one entry per character, and tagged_text_ is cut by those ranges.
 * update turns elapsed time into shown_, the count from which line_count, draw and is_done_or_wait
 * work, so it has to run each frame for the typing to advance.
 */
#include "engine/graphics/help/plain_dialog.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/settings.h"
#include "engine/graphics/text/styled_text.h"
#include "engine/graphics/text/tagged_text.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/text/utf8.h"
#include "engine/platform/frame_time.h"

namespace qv {

namespace {

constexpr std::string_view kBreak = "{br}";
constexpr int kTextInset = 8;

// The cast is needed because std::isspace is undefined for negative char values. A character of
// several bytes never counts as blank.
bool is_space(std::string_view c) { return c.size() == 1 && std::isspace(static_cast<unsigned char>(c[0])); }

// The paragraphs between "{br}" (or newline) marks.
std::vector<std::string> paragraphs(const std::string& text) {
  // There is at least one paragraph, even for empty text, and "a{br}{br}b" gives three with the
  // middle one empty.
  std::vector<std::string> out(1);
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, kBreak.size(), kBreak) == 0 || text[at] == '\n') {
      at += text[at] == '\n' ? 1 : kBreak.size();
      out.emplace_back();
      continue;
    }
    out.back().push_back(text[at++]);
  }
  return out;
}

// Calls fn(character) for each character outside styled-text tags.
template <class Fn>
void for_each_shown_char(std::string_view text, Fn&& fn) {
  // A '<' opens a tag only if a '>' comes before the next '<'; otherwise it counts as a shown
  // character. So "<b>hi</b>" yields 2 characters and "a < b" yields 5.
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '<') {
      const std::size_t close = text.find('>', at);
      const std::size_t reopen = text.find('<', at + 1);
      if (close != std::string_view::npos && (reopen == std::string_view::npos || close < reopen)) {
        at = close + 1;
        continue;
      }
    }
    const std::size_t n = utf8::char_size(text, at);
    fn(text.substr(at, n));
    at += n;
  }
}

double text_speed_ms() { return static_cast<double>(settings().get(setting::text_speed)); }

}  // namespace

// A width of 117 is raised to (117 + 7) / 8 * 8 = 120, leaving 120 - 16 = 104 for text. The
// initialisers of text_width_ and last_update_ read width_ and created_, so those must stay
// declared before them.
PlainDialog::PlainDialog(const SpeakStyle& style, std::string text, int width)
    : plain_text_(std::move(text)),
      font_(style.font_type.value_or("convo")),
      color_(style.font_color.value_or("black")),
      starting_speed_(style.speed.value_or(1.0)),
      num_lines_(style.num_lines.value_or(2)),
      width_((std::max(width, 0) + 7) / 8 * 8),
      text_width_(std::max(8, width_ - 2 * kTextInset)),
      created_(engine::get_time()),
      last_update_(created_) {
  parse(plain_text_);
}

PlainDialog::~PlainDialog() = default;

void PlainDialog::parse(const std::string& text) {
  std::string display;
  double speed = starting_speed_;
  // Runs on across paragraphs and always equals speeds_.size(), so a line's range also indexes
  // speeds_.
  std::size_t position = 0;
  for (const std::string& paragraph : paragraphs(text)) {
    // Brace commands out, speeds of the characters that are not blank kept.
    std::string cleaned;
    std::vector<double> mark_speeds;
    for (std::size_t at = 0; at < paragraph.size();) {
      if (paragraph[at] == '{') {
        const std::size_t close = paragraph.find('}', at);
        // A brace that is never closed stays in the text as an ordinary character.
        if (close != std::string::npos) {
          const std::string_view command(paragraph.data() + at, close + 1 - at);
          if (command == "{max_speed}") speed = 0;
          if (command == "{starting_speed}") speed = starting_speed_;
          at = close + 1;
          continue;
        }
      }
      cleaned.push_back(paragraph[at++]);
    }
    for_each_shown_char(cleaned, [&](std::string_view c) {
      if (!is_space(c)) mark_speeds.push_back(speed);
    });
    // Commands met after the last character still count for what follows.
    const double speed_after = speed;
    std::vector<std::string> wrapped = {cleaned};
    if (!cleaned.empty() && text_width(font_, cleaned) > text_width_) wrapped = line_wrap(font_, cleaned, text_width_);
    std::size_t mark = 0;
    for (const std::string& line : wrapped) {
      const std::size_t start = position;
      for_each_shown_char(line, [&](std::string_view c) {
        // A blank reads the next mark without using it up, because only characters that are not
        // blank have marks. The two lists thus stay in step even if wrapping drops blanks.
        if (!is_space(c))
          speeds_.push_back(mark < mark_speeds.size() ? mark_speeds[mark++] : speed_after);
        else
          speeds_.push_back(mark < mark_speeds.size() ? mark_speeds[mark] : speed_after);
        ++position;
      });
      // An empty paragraph still gets a line, with start equal to stop.
      lines_.push_back({start, position});
      // Lines are joined without a separator, which would shift the numbering; the ranges alone
      // keep them apart.
      display += line;
    }
  }
  tagged_text_ = parse_styled_text(display, font_, color_);
}

bool PlainDialog::is_opening() const { return engine::get_time() - created_ < transition_speed; }

void PlainDialog::update() {
  const std::int64_t now = engine::get_time();
  double delta = static_cast<double>(now - last_update_);
  // Moved on even while the box is opening, so that the time of those updates is not made up later
  // as a burst of characters.
  last_update_ = now;
  tagged_text_->update_effects();
  if (is_opening()) return;
  while (shown_ < speeds_.size()) {
    const double ms = text_speed_ms() * speeds_[shown_];
    // Characters without a delay appear at once, however many follow one another.
    if (ms <= 0) {
      ++shown_;
      continue;
    }
    // Time is added once and counted in characters. At 32 ms each, an 80 ms frame adds 2.5: two
    // characters show and 0.5 stays for the next update.
    accumulator_ += delta / ms;
    delta = 0;
    if (accumulator_ < 1) break;
    accumulator_ -= 1;
    ++shown_;
  }
}

void PlainDialog::warp_speed() { shown_ = speeds_.size(); }

std::size_t PlainDialog::line_count() const {
  std::size_t count = 0;
  // A line counts once its first character shows, an empty one as soon as typing reaches it. For
  // "ab{br}{br}c" with 2 characters shown, the ranges 0-2 and 2-2 count but 2-3 does not. The last
  // test covers text that is shown in full.
  for (const Span& line : lines_)
    if (line.start < shown_ || (line.start == line.stop && line.start <= shown_) || shown_ == speeds_.size())
      ++count;
  return count;
}

// Keeps each cut piece by its range, so a finished line is cut only once. While a line is being
// typed, every new length adds an entry, and entries stay for the dialog's lifetime.
std::shared_ptr<TaggedText> PlainDialog::slice(const Span& span) {
  const auto key = std::make_pair(span.start, span.stop);
  auto found = slices_.find(key);
  if (found != slices_.end()) return found->second;
  auto piece = tagged_text_->slice(static_cast<std::int64_t>(span.start), static_cast<std::int64_t>(span.stop));
  piece->set_caching_if_recommended();
  return slices_.emplace(key, piece).first->second;
}

void PlainDialog::draw(Surface& surf) {
  const std::size_t begun = line_count();
  // With 3 lines begun and num_lines_ at 2, drawing starts at index 1, so older lines scroll off
  // the top.
  const std::size_t first = begun > static_cast<std::size_t>(num_lines_) ? begun - num_lines_ : 0;
  const int line_height = font_height(font_);
  for (std::size_t i = first; i < begun; ++i) {
    // Cuts the line being typed at the last character shown.
    const Span span{lines_[i].start, std::min(lines_[i].stop, shown_)};
    // An empty line draws nothing but keeps its row, since y follows from the line's index.
    if (span.stop <= span.start) continue;
    const int y = position_.y + kTextInset + static_cast<int>(i - first) * line_height;
    slice(span)->draw(surf, {position_.x + kTextInset, y});
  }
}

}  // namespace qv
