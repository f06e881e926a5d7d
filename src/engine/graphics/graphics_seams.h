#pragma once
// The graphics layer's replaceable parts, held in one place: what start-up
// installs through the set_* function beside each part's interface
// (set_text_evaluator, set_help_queries, set_dialog_maker) and what tests
// replace. Empty parts are the stand-ins; assigning a default-made
// GraphicsSeams puts every part back at once, which the test harness does
// before each test.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/platform/pixel_types.h"
#include "utilities/enums.h"

namespace qv {

class HelpQueries;
class TextLayoutRecorder;

// One call of render_text as it was asked for: the pieces with their
// fonts and colours (lists as given), where and how they were aligned.
struct TextDraw {
  std::vector<std::string> fonts;
  std::vector<std::string> texts;
  std::vector<std::string> colors;
  engine::Point topleft;
  HAlignment align = HAlignment::LEFT;
};

// Told of every render_text call before it draws; empty: nobody listens.
using TextDrawObserver = std::function<void(const TextDraw&)>;

struct GraphicsSeams {
  TextDrawObserver text_draw_observer;
  // Not owned; null: runs of text are not recorded (the fonts test only
  // this pointer).
  TextLayoutRecorder* text_layout_recorder = nullptr;
  // Empty: the text as written.
  TextEvaluatorFn text_evaluator;
  // Null: no answers (NoHelpQueries).
  std::shared_ptr<const HelpQueries> help_queries;
  // Empty: the plain dialog.
  DialogMaker dialog_maker;
};

GraphicsSeams& graphics_seams();

}  // namespace qv
