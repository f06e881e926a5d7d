#pragma once
// The graphics layer's replaceable parts, held in one place. Assigning a
// default-made GraphicsSeams puts every part back at once, which the test
// harness does before each test.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/pixel_types.h"
#include "utilities/enums.h"

namespace qv {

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
};

GraphicsSeams& graphics_seams();

}  // namespace qv
