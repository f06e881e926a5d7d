#include "harness/layout_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include <fmt/format.h>

namespace qv::test {

namespace {

using engine::Rect;

// How far left of a figure, on its line, its label may stand.
constexpr int LABEL_REACH = 112;
// How far above a figure its column's label may stand.
constexpr int HEADER_REACH = 18;
// How far right of a figure a label it shares with a figure on its other
// side (a forecast's middle column) may stand.
constexpr int SHARED_LABEL_REACH = 24;

bool intersects(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

bool has_letter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// Two runs on one line with no more room between them than between the
// letters of a word read as one word.
constexpr int WORD_GAP = 2;

// A run joined on purpose to its neighbour by punctuation ("C" and ": Info")
// is not a word run together.
bool touching(const TextRun& a, const TextRun& b) {
  const TextRun& left = a.rect.x < b.rect.x ? a : b;
  const TextRun& right = a.rect.x < b.rect.x ? b : a;
  const bool same_line = a.rect.y < b.rect.y + b.rect.h && b.rect.y < a.rect.y + a.rect.h;
  const int gap = right.rect.x - (left.rect.x + left.rect.w);
  const std::string l = trimmed(left.text);
  const std::string r = trimmed(right.text);
  const bool words_meet = !l.empty() && !r.empty() && std::isalnum(static_cast<unsigned char>(l.back())) &&
                          std::isalnum(static_cast<unsigned char>(r.front()));
  return same_line && words_meet && gap >= 0 && gap <= WORD_GAP;
}

std::string where(const TextRun& run) {
  if (run.picture)
    return fmt::format("the {} ({}, {}, {}x{} on {})", run.text, run.rect.x, run.rect.y, run.rect.w, run.rect.h,
                       run.on_screen ? std::string("screen")
                                     : fmt::format("a {}x{} picture", run.canvas_size.w, run.canvas_size.h));
  const std::string canvas = run.on_screen ? std::string("screen")
                                           : fmt::format("a {}x{} picture", run.canvas_size.w, run.canvas_size.h);
  return fmt::format("\"{}\" ({}, {}, {}x{} on {})", run.text, run.rect.x, run.rect.y, run.rect.w, run.rect.h,
                     canvas);
}

bool same_canvas(const TextRun& a, const TextRun& b) {
  return a.canvas == b.canvas && a.canvas_size.w == b.canvas_size.w && a.canvas_size.h == b.canvas_size.h;
}

// Whether `label` names the figure: before it on its line, right after it
// (a label shared by the figures on either side), or above it in its
// column.
bool labels(const TextRun& label, const TextRun& figure) {
  const Rect& l = label.rect;
  const Rect& f = figure.rect;
  const bool same_line = l.y < f.y + f.h && f.y < l.y + l.h;
  if (same_line && l.x + l.w <= f.x + 1 && f.x - (l.x + l.w) <= LABEL_REACH) return true;
  if (same_line && f.x + f.w <= l.x + 1 && l.x - (f.x + f.w) <= SHARED_LABEL_REACH) return true;
  const bool same_column = l.x < f.x + f.w && f.x < l.x + l.w;
  return same_column && l.y + l.h <= f.y + 1 && f.y - (l.y + l.h) <= HEADER_REACH;
}

}  // namespace

std::string_view fault_name(LayoutFault fault) {
  switch (fault) {
    case LayoutFault::overlap:
      return "text over text";
    case LayoutFault::off_canvas:
      return "text over the edge";
    case LayoutFault::out_of_box:
      return "text out of its box";
    case LayoutFault::covered:
      return "text under a picture";
    case LayoutFault::over_backdrop:
      return "text over a backdrop";
    case LayoutFault::raw_key:
      return "raw translation key";
    case LayoutFault::unlabelled_figure:
      return "figure without a label";
  }
  return "?";
}

// Kept small: each row is a way of drawing that shares pixels on purpose.
const std::vector<LayoutException> LAYOUT_EXCEPTIONS = {
    {"shadow or outline",
     "the same text drawn again one or two pixels off, in another colour, to stand out from the picture",
     [](const TextRun& a, const TextRun& b) {
       return trimmed(a.text) == trimmed(b.text) && std::abs(a.rect.x - b.rect.x) <= 2 &&
              std::abs(a.rect.y - b.rect.y) <= 2;
     }},
};

// Kept small: each row is a figure whose picture is its label.
const std::vector<PictureLabel> PICTURE_LABELS = {
    {"region timer", "a region's countdown stands on the region's own tiles, which say what it counts"},
};

const std::vector<PictureLabel> MAP_BACKDROP_BOXES = {
    {"region timer", "a region's countdown is drawn on the map; a screen over the map covers it with the map"},
};

bool looks_like_key(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isalnum(c) && c != '_') return false;
  for (std::size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '_' && std::isalnum(static_cast<unsigned char>(text[i - 1])) &&
        std::isalnum(static_cast<unsigned char>(text[i + 1])))
      return true;
  return false;
}

bool is_figure(std::string_view text) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  if (t.size() >= 2 && std::all_of(t.begin(), t.end(), [](char c) { return c == '-'; })) return true;
  bool digit = false;
  for (unsigned char c : t) {
    if (std::isdigit(c)) {
      digit = true;
    } else if (c != '%' && c != '/' && c != '+' && c != '-' && c != '.' && c != ' ') {
      return false;
    }
  }
  return digit;
}

std::vector<TextRun> shown_runs(const std::vector<TextRun>& runs) {
  using CanvasKey = std::tuple<const std::uint32_t*, int, int>;
  std::map<CanvasKey, std::int64_t> newest;
  const auto key_of = [](const TextRun& run) { return CanvasKey{run.canvas, run.canvas_size.w, run.canvas_size.h}; };
  for (const TextRun& run : runs) {
    if (blank(run.text) || run.hidden) continue;
    auto [it, added] = newest.emplace(key_of(run), run.frame);
    if (!added) it->second = std::max(it->second, run.frame);
  }
  // A picture's text drawn before the screen's newest frame is shown only
  // if the picture was blitted in that frame.
  std::optional<std::int64_t> screen_frame;
  for (const TextRun& run : runs)
    if (run.on_screen && !blank(run.text) && !run.hidden) screen_frame = std::max(screen_frame.value_or(run.frame), run.frame);
  const auto stale = [&](const TextRun& run) {
    return !run.on_screen && screen_frame && run.frame < *screen_frame && run.blitted_frame < *screen_frame;
  };
  std::vector<TextRun> shown;
  for (const TextRun& run : runs) {
    if (blank(run.text) || run.hidden || run.frame != newest.at(key_of(run)) || stale(run)) continue;
    // A run wholly past its canvas's edge (a box slid out of view) shows
    // nothing.
    if (!intersects(run.rect, {0, 0, run.canvas_size.w, run.canvas_size.h})) continue;
    // A text drawn twice in one place (a screen drawn twice in a frame) is
    // one run.
    const bool again = std::any_of(shown.begin(), shown.end(), [&](const TextRun& other) {
      return same_canvas(run, other) && run.rect == other.rect && run.text == other.text;
    });
    if (!again) shown.push_back(run);
  }
  return shown;
}

std::vector<LayoutFinding> check_layout(const std::vector<TextRun>& all_runs, const LayoutCheckOptions& options) {
  const std::vector<TextRun> runs = shown_runs(all_runs);
  std::vector<LayoutFinding> found;
  const auto excused = [](const TextRun& a, const TextRun& b) {
    return std::any_of(LAYOUT_EXCEPTIONS.begin(), LAYOUT_EXCEPTIONS.end(),
                       [&](const LayoutException& exception) { return exception.applies(a, b); });
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TextRun& run = runs[i];
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      const TextRun& other = runs[j];
      if (!same_canvas(run, other)) continue;
      if (run.backdrop != other.backdrop && !run.picture != !other.picture && intersects(run.rect, other.rect)) {
        const TextRun& backdrop = run.backdrop ? run : other;
        found.push_back({LayoutFault::over_backdrop,
                         fmt::format("{} is drawn over {}", where(run.backdrop ? other : run), where(backdrop))});
        continue;
      }
      if (run.picture || other.picture || excused(run, other)) continue;
      if (intersects(run.rect, other.rect))
        found.push_back({LayoutFault::overlap, fmt::format("{} overlaps {}", where(run), where(other))});
      else if (touching(run, other))
        found.push_back({LayoutFault::overlap, fmt::format("{} touches {}", where(run), where(other))});
    }
    // A backdrop may run past the edge like any art behind the text.
    if (!run.backdrop && !inside(run.rect, {0, 0, run.canvas_size.w, run.canvas_size.h}))
      found.push_back({LayoutFault::off_canvas, fmt::format("{} crosses its canvas's edge", where(run))});
    // A noted picture such as the menu hand points at a row from beside the
    // box: only the screen's edge and what covers it count for it.
    if (run.boxed && !run.picture && !inside(run.rect, run.box))
      found.push_back({LayoutFault::out_of_box,
                       fmt::format("{} leaves its box \"{}\" ({}, {}, {}x{})", where(run), run.box_name, run.box.x,
                                   run.box.y, run.box.w, run.box.h)});
    const bool map_backdrop = std::any_of(MAP_BACKDROP_BOXES.begin(), MAP_BACKDROP_BOXES.end(),
                                          [&](const PictureLabel& box) { return box.box_name == run.box_name; });
    // A backdrop is drawn to be under what follows it.
    if (run.covered_pixels > 0 && !run.backdrop && !map_backdrop)
      found.push_back({LayoutFault::covered,
                       fmt::format("{} is partly under a picture ({} pixels)", where(run), run.covered_pixels)});
    if (run.picture) continue;
    const std::string text = trimmed(run.text);
    if (options.translation_keys.contains(text) || looks_like_key(text))
      found.push_back({LayoutFault::raw_key, fmt::format("{} is a translation key shown raw", where(run))});
    const bool picture_labelled = std::any_of(PICTURE_LABELS.begin(), PICTURE_LABELS.end(),
                                              [&](const PictureLabel& label) { return label.box_name == run.box_name; });
    if (options.figures_labelled && is_figure(text) && !picture_labelled) {
      const bool labelled = std::any_of(runs.begin(), runs.end(), [&](const TextRun& label) {
        return &label != &run && !label.picture && same_canvas(label, run) && has_letter(label.text) && labels(label, run);
      });
      if (!labelled)
        found.push_back({LayoutFault::unlabelled_figure, fmt::format("{} has no label", where(run))});
    }
  }
  return found;
}

}  // namespace qv::test
