#pragma once
// The slide between two units of the info screens: the outgoing unit fades
// and leaves over 8 frames (the 8th swaps the units), the incoming one
// arrives over 6. Offsets are multiplied by the slide's sign: +1 when the
// page moves down (the new unit comes from above), -1 when it moves up.

#include <array>

namespace qv {

struct SlideFrame {
  double transparency;  // of the left column, 0 opaque .. 1 invisible
  int offset;           // vertical, before the sign
};

// Outgoing frames 1 to 7; frame 8 changes nothing but swaps the units.
inline constexpr std::array<SlideFrame, 7> SLIDE_OUT = {{
    {0.15, 0}, {0.48, 0}, {0.6, 8}, {0.75, 16}, {1.0, 160}, {1.0, 160}, {1.0, 160},
}};
inline constexpr int SLIDE_OUT_FRAMES = 8;
// Incoming frames 1 to 6; the 6th ends the slide.
inline constexpr std::array<SlideFrame, 6> SLIDE_IN = {{
    {0.75, -80}, {0.6, -32}, {0.48, -16}, {0.15, -4}, {0.15, 0}, {0.0, 0},
}};

}  // namespace qv
