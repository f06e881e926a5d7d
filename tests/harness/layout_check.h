#pragma once
// The layout check: reads the runs of text a TextLayoutRecorder noted for
// one screen and names every fault a player would see:
//   - overlap: two runs of one canvas cover the same pixels, or stand on
//     one line as close as the letters of a word;
//   - off_canvas: a run crosses the edge of the screen or of the picture it
//     was drawn into (and is cut there);
//   - out_of_box: a run leaves the box its drawing code declared;
//   - covered: a picture blitted after a run covers part of it (a portrait
//     over a name); a run it covers wholly is not shown and not checked;
//   - over_backdrop: a run drawn over a picture noted as a backdrop (a
//     faded face behind a list), read through it;
//   - raw_key: a run shows a translation key instead of its text (a key of
//     the translations, or a word shaped like one, such as "Talk_desc");
//   - unlabelled_figure: on a screen that labels its figures in text, a
//     figure with no label on its line (before it, or just after it) nor
//     right above it.
// A named picture the drawing code noted (a menu's cursor) is checked
// for the edge and for being covered only.
// LAYOUT_EXCEPTIONS lists the deliberate cases that look like faults.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/text/text_layout_recorder.h"

namespace qv::test {

enum class LayoutFault { overlap, off_canvas, out_of_box, covered, over_backdrop, raw_key, unlabelled_figure };

std::string_view fault_name(LayoutFault fault);

struct LayoutFinding {
  LayoutFault fault;
  std::string message;
};

struct LayoutCheckOptions {
  // The screen offers a label for each figure it shows.
  bool figures_labelled = false;
  // The translations' keys (their nids).
  std::set<std::string> translation_keys;
};

// A pair of runs that may share pixels on purpose, and why.
struct LayoutException {
  std::string_view name;
  std::string_view why;
  bool (*applies)(const TextRun& a, const TextRun& b);
};
extern const std::vector<LayoutException> LAYOUT_EXCEPTIONS;

// A box (by the name its drawing code declared) whose figures are labelled
// by a picture, not a text, and why.
struct PictureLabel {
  std::string_view box_name;
  std::string_view why;
};
extern const std::vector<PictureLabel> PICTURE_LABELS;
// Boxes (by name) of the map's own figures: a screen's window drawn over
// the map hides them as it hides the map's art, so being covered is no
// fault for them. The rows say why.
extern const std::vector<PictureLabel> MAP_BACKDROP_BOXES;

// The runs that count for one picture: every run of the newest frame that
// drew on the screen; for each other canvas, the runs of the newest frame
// that drew on it (a picture kept between frames keeps its text) unless
// that frame is older than the screen's and the picture was not blitted in
// the screen's frame (it is not shown). Blank runs, runs wholly hidden
// under a picture and runs wholly past their canvas's edge are left out.
std::vector<TextRun> shown_runs(const std::vector<TextRun>& runs);

// Every fault among the runs (as shown_runs gives them), at most one
// finding for each pair or run and fault.
std::vector<LayoutFinding> check_layout(const std::vector<TextRun>& runs, const LayoutCheckOptions& options);

// Whether the text is shaped like a translation key: one word of letters,
// digits and underscores holding an underscore between two letters or
// digits.
bool looks_like_key(std::string_view text);
// Whether the text is a figure: digits with at most a sign, a "%" or a
// "/" among them, or two dashes or more standing for a missing figure.
bool is_figure(std::string_view text);

}  // namespace qv::test
