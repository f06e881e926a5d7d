#pragma once
// The platform layer's own TrueType font and the plain-text writer of
// system messages (the crash screen).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/surface.h"

struct _TTF_Font;

namespace qv::engine {

inline constexpr int SYSTEM_FONT_SIZE = 14;

// The engine's font file "DejaVuSans.ttf": beside the working directory's
// other engine files, else in "assets", else in the source tree named by
// QV_SOURCE_DIR, else the system's DejaVu Sans. Empty when none exists.
std::filesystem::path system_font_path();

// The system font at size 14, opened on first use (starting TrueType text
// when needed); nothing when no font file can be opened.
_TTF_Font* get_system_font();
// Closes the font; terminate() calls it before TrueType text stops.
void release_system_font();

// One word of a laid-out message: the text drawn at (x, y), green when
// emphasised.
struct MessageWord {
  std::string text;
  int x = 0;
  int y = 0;
  bool emphasis = false;
  friend bool operator==(const MessageWord&, const MessageWord&) = default;
};

// Lays a message out: lines split at line breaks, words at single spaces;
// a word beginning with "**" turns emphasis on and one ending with "**"
// turns it off after it is drawn (across lines); each word is drawn
// without its leading and trailing "*" plus one space, moving to the next
// line (y + 14) when it would pass the width; every line break moves y by 14.
std::vector<MessageWord> layout_system_msg(std::string_view text, int width,
                                       const std::function<int(std::string_view)>& measure);

// Clears the surface to black and writes the message in the system font,
// anti-aliased, white with emphasised words green (0, 255, 0). Returns the
// surface. Without a font the surface is only cleared. The last few
// messages are kept as pictures, so a screen that writes the same message
// every frame lays it out and renders it once.
Surface& write_system_msg(Surface& surface, std::string_view text);

// The picture write_system_msg gives on a surface of this size and kind,
// from the kept pictures when it was made lately. The reference lasts until
// the next message is rendered.
const Surface& rendered_system_msg(std::string_view text, Size size, bool per_pixel_alpha = false);

}  // namespace qv::engine
