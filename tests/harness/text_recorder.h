#pragma once
// TextRecorder: listens to every render_text call while it lives, so tests
// read what was written (fonts, colours, texts, where, how aligned)
// instead of pixels. A piece list of one text is the common case; find()
// looks for a call whose pieces include the text.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/graphics_seams.h"

namespace qv::test {

class TextRecorder {
 public:
  TextRecorder() {
    graphics_seams().text_draw_observer = [this](const TextDraw& draw) { draws.push_back(draw); };
  }
  ~TextRecorder() { graphics_seams().text_draw_observer = nullptr; }
  TextRecorder(const TextRecorder&) = delete;
  TextRecorder& operator=(const TextRecorder&) = delete;

  // The first call that wrote exactly this text as one of its pieces.
  std::optional<TextDraw> find(std::string_view text) const {
    for (const TextDraw& draw : draws)
      for (const std::string& piece : draw.texts)
        if (piece == text) return draw;
    return std::nullopt;
  }
  // The colour the first call writing `text` gave it ("" for the default).
  std::string color_of(std::string_view text) const {
    for (const TextDraw& draw : draws)
      for (std::size_t i = 0; i < draw.texts.size(); ++i)
        if (draw.texts[i] == text)
          return draw.colors.empty() ? std::string() : draw.colors[std::min(i, draw.colors.size() - 1)];
    return "<not drawn>";
  }
  // Every text written, in order, one entry per piece.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const TextDraw& draw : draws) out.insert(out.end(), draw.texts.begin(), draw.texts.end());
    return out;
  }
  void clear() { draws.clear(); }

  std::vector<TextDraw> draws;
};

}  // namespace qv::test
