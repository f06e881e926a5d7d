/*
 * Measures and draws a line of text in which tags in angle brackets switch the font or colour.
 * walk_line() cuts the pieces at their tags and hands each run with its current style to a
 * callback; measuring and drawing both use it, so they agree on the runs. fix_tags() and
 * remove_tags() work on lines of text with the same tag finder. render_styled_text() goes through
 * parse_styled_text() instead.
 */
#include "engine/graphics/text/text_render.h"

#include <algorithm>
#include <optional>

#include "engine/graphics/graphics_seams.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/styled_text.h"
#include "engine/graphics/text/tagged_text.h"

namespace qv {

namespace {

// The name is a view into the searched text and must not outlive it.
struct SimpleTag {
  std::size_t begin = 0;  // of "<"
  std::size_t end = 0;    // just past ">"
  std::string_view name;
};

// The first tag at or after `from`: a "<" and the nearest ">" after it.
std::optional<SimpleTag> find_tag(std::string_view text, std::size_t from = 0) {
  const std::size_t open = text.find('<', from);
  if (open == std::string_view::npos) return std::nullopt;
  // A "<" with no ">" after it is no tag and stays in the text as ordinary characters.
  const std::size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view name = text.substr(open, close - open + 1);
  // Brackets are stripped from both ends: "<<red>" gives "red", and "<>" gives an empty name.
  const std::size_t first = name.find_first_not_of("<>");
  name = first == std::string_view::npos ? std::string_view{}
                                         : name.substr(first, name.find_last_not_of("<>") - first + 1);
  return SimpleTag{open, close + 1, name};
}

// A slash anywhere in the name closes the newest open tag; the name is not matched, so "</>" and
// "</red>" act alike.
bool closes(std::string_view name) { return name.find('/') != std::string_view::npos; }

std::string_view trim_blanks(std::string_view s) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Walks the pieces of a line as render_text draws them, calling
// part(font, colour, text) for every run between tags, in order.
template <typename TextAt, typename FontAt, typename ColorAt, typename Part>
void walk_line(std::size_t count, TextAt text_at, FontAt font_at, ColorAt color_at, std::string_view last_font,
               Part part) {
  struct Style {
    std::string_view font;
    std::string_view color;
  };
  // The styles to return to, one for each open tag. The stack lasts across pieces, so a tag left
  // open in one piece can be closed in a later one, which brings back the earlier piece's style.
  std::vector<Style> opened;
  for (std::size_t i = 0; i < count; ++i) {
    Style style{font_at(i), color_at(i)};
    std::string_view rest = text_at(i);
    while (const auto tag = find_tag(rest)) {
      // The run may be empty: "<red>Hi</>" calls part with "", "Hi" and "".
      part(style.font, style.color, rest.substr(0, tag->begin));
      if (closes(tag->name)) {
        // A closing tag with nothing open falls back to the last font of the list and no colour.
        if (opened.empty()) {
          style = {last_font, {}};
        } else {
          style = opened.back();
          opened.pop_back();
        }
      } else {
        // The whole style is saved but one half of it changes, so a font tag inside a colour tag
        // keeps the colour.
        opened.push_back(style);
        // Registered font names win; any other name is passed on as a colour without a check here.
        if (tag->name == kIconFont || fonts().contains(tag->name)) {
          style.font = tag->name;
        } else {
          style.color = tag->name;
        }
      }
      rest = rest.substr(tag->end);
    }
    part(style.font, style.color, rest);
  }
}

int part_width(std::string_view font, std::string_view part) {
  // An icon run takes one icon's width whatever its text, even when empty.
  if (font == kIconFont) return kIconWidth;
  const BmpFont* bmp = fonts().resolve(font);
  return bmp ? bmp->width(part) : 0;
}

// A list shorter than the texts repeats its last entry: fonts A and B over three texts give A, B,
// B. The list must not be empty, or size() - 1 would wrap around.
template <typename List>
std::string_view entry(const List& list, std::size_t i) {
  return list[i < list.size() ? i : list.size() - 1];
}

}  // namespace

std::vector<std::string> TextPieces::to_vector() const {
  std::vector<std::string> out;
  out.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) out.emplace_back((*this)[i]);
  return out;
}

// Colours do not affect the width, so the walk is given empty ones.
int rendered_text_width(TextPieces font_list, TextPieces texts) {
  if (font_list.empty() || texts.empty()) return 0;
  int width = 0;
  walk_line(
      texts.size(), [&](std::size_t i) { return texts[i]; },
      [&](std::size_t i) { return entry(font_list, i); }, [](std::size_t) { return std::string_view{}; },
      font_list.back(),
      [&](std::string_view font, std::string_view, std::string_view part) { width += part_width(font, part); });
  return width;
}

int text_width(std::string_view font, std::string_view text) {
  int width = 0;
  walk_line(
      1, [&](std::size_t) { return text; }, [&](std::size_t) { return font; },
      [](std::size_t) { return std::string_view{}; }, font,
      [&](std::string_view f, std::string_view, std::string_view part) { width += part_width(f, part); });
  return width;
}

// The pen moves by each run's width while reach keeps the furthest ink. Runs with widths 20 and 5
// and ink widths 22 and 4 give reach 22, then 20 + 4 = 24.
int text_ink_width(std::string_view font, std::string_view text) {
  int pen = 0;
  int reach = 0;
  walk_line(
      1, [&](std::size_t) { return text; }, [&](std::size_t) { return font; },
      [](std::size_t) { return std::string_view{}; }, font,
      [&](std::string_view f, std::string_view, std::string_view part) {
        // Icons have no BmpFont, so their fixed width counts as ink.
        const BmpFont* bmp = f == kIconFont ? nullptr : fonts().resolve(f);
        reach = std::max(reach, pen + (bmp ? bmp->ink_width(part) : part_width(f, part)));
        pen += part_width(f, part);
      });
  return reach;
}

int font_height(std::string_view font) {
  const BmpFont* bmp = fonts().resolve(font);
  return bmp ? bmp->height() : 0;
}

Surface* render_text(Surface& surf, TextPieces font_list, TextPieces texts, TextPieces colors, engine::Point topleft,
                     HAlignment align) {
  if (font_list.empty() || texts.empty()) return nullptr;
  // The observer is told before anything is drawn, and gets the position as passed in, not yet
  // shifted for the alignment.
  if (const TextDrawObserver& observer = graphics_seams().text_draw_observer)
    observer(TextDraw{font_list.to_vector(), texts.to_vector(), colors.to_vector(), topleft, align});
  int x = topleft.x;
  // For x 100 and a width of 31, centring starts at 100 - 15 = 85 and right alignment at 69.
  if (align == HAlignment::CENTER) x -= rendered_text_width(font_list, texts) / 2;
  if (align == HAlignment::RIGHT) x -= rendered_text_width(font_list, texts);
  walk_line(
      texts.size(), [&](std::size_t i) { return texts[i]; },
      [&](std::size_t i) { return entry(font_list, i); },
      [&](std::size_t i) { return colors.empty() ? std::string_view{} : entry(colors, i); }, font_list.back(),
      [&](std::string_view font, std::string_view color, std::string_view part) {
        if (font == kIconFont) {
          draw_icon_by_alias(surf, trim_blanks(part), {x, topleft.y});
          x += kIconWidth;
        } else if (const BmpFont* bmp = fonts().resolve(font)) {
          // A font that does not resolve draws nothing and leaves x in place, matching the 0 that
          // part_width() gives it.
          bmp->blit(part, surf, {x, topleft.y}, color);
          x += bmp->width(part);
        }
      });
  return &surf;
}

// Gives the x to pass to render_text with the same alignment. For x 10, width 100 and padding 4
// and 6, left gives 14, centre 60 (padding unused) and right 104.
int anchor_align(int x, int width, HAlignment align, std::pair<int, int> padding) {
  switch (align) {
    case HAlignment::LEFT:
      return x + padding.first;
    case HAlignment::CENTER:
      return x + width / 2;
    default:
      return x + width - padding.second;
  }
}

// Makes each line drawable by itself by reopening the tags still open from earlier lines and
// closing what is open at its end: "<red>a" and "b</>" become "<red>a</>" and "<red>b</>".
std::vector<std::string> fix_tags(const std::vector<std::string>& lines) {
  std::vector<std::string> fixed;
  std::vector<std::string> open;
  for (const std::string& line : lines) {
    std::string out;
    for (const std::string& name : open) out += "<" + name + ">";
    out += line;
    // The original line is scanned, not out, because the reopened tags are already in open.
    std::size_t at = 0;
    while (const auto tag = find_tag(line, at)) {
      if (closes(tag->name)) {
        if (!open.empty()) open.pop_back();
      } else {
        open.emplace_back(tag->name);
      }
      at = tag->end;
    }
    // The names stay in open after these closers, so the next line starts with them, outermost
    // first.
    for (std::size_t i = 0; i < open.size(); ++i) out += "</>";
    fixed.push_back(std::move(out));
  }
  return fixed;
}

std::vector<std::string> remove_tags(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string kept;
    std::size_t at = 0;
    while (const auto tag = find_tag(line, at)) {
      kept.append(line, at, tag->begin - at);
      at = tag->end;
    }
    // Keeps the text after the last tag, including a "<" that has no ">" after it.
    kept.append(line, at);
    out.push_back(std::move(kept));
  }
  return out;
}

Surface& render_styled_text(std::string_view text, std::string_view default_font, std::string_view default_color,
                            Surface& surf, engine::Point topleft, HAlignment align) {
  return parse_styled_text(text, default_font, default_color)->draw(surf, topleft, align);
}

}  // namespace qv
