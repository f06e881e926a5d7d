#pragma once
// The marks the animated duel puts over its stage: the hit and critical
// sparks and, in each team colour, the "no damage", "glancing hit" and
// "miss" labels. They are screen animations of the animations catalog.

#include <functional>
#include <string>
#include <vector>

#include "asset_generator/canvas.h"

namespace qv::tools {

// Draws frame `index` with its top-left corner at (x, y) of the sheet.
using FrameDraw = std::function<void(Canvas& sheet, int x, int y, int index)>;
// Writes one animation of the catalog: `count` frames of w×h in `cols`
// columns, each lasting `frame_times` ticks (or `speed` ms when empty).
using AddAnimation = std::function<void(const std::string& nid, int w, int h, int cols, int count,
                                        const FrameDraw& draw, int speed, const std::vector<int>& frame_times)>;

void add_duel_marks(const AddAnimation& animation);

}  // namespace qv::tools
