// The duel's sparks and labels. Both sparks are drawn additively by the
// duel, so their frames hold light on transparency; they are placed by
// their top-left corner, which lies off the screen's top-left, so each
// frame is large and the light sits where the struck fighter stands.

#include "asset_generator/duel_marks.h"

#include <algorithm>
#include <cmath>

#include "asset_generator/ttf_text.h"

namespace qv::tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A star of `rays` rays of `length` around (cx, cy), a core of `core`.
void star(Canvas& c, int cx, int cy, int rays, int length, int core, double turn, Rgba ray, Rgba centre) {
  for (int i = 0; i < rays; ++i) {
    const double a = turn + i * 2 * kPi / rays;
    const int reach = (i % 2) ? length * 2 / 3 : length;
    c.line(cx, cy, cx + static_cast<int>(reach * std::cos(a)), cy + static_cast<int>(reach * std::sin(a)), ray);
  }
  if (core > 0) c.fill_circle(cx, cy, core, centre);
}

// The hit spark: a white star that bursts and fades to orange. Its centre
// (195, 135) of the frame lands on the struck fighter from either place.
void hit_spark_frame(Canvas& c, int x, int y, int i) {
  static constexpr int kLength[] = {8, 16, 24, 28, 26, 20};
  static constexpr int kCore[] = {6, 8, 6, 4, 2, 0};
  const int fade = std::max(0, 255 - std::max(0, i - 2) * 60);
  const Rgba ray = i < 3 ? rgb(255, 248, 208) : rgb(fade, fade * 3 / 5, fade / 5);
  star(c, x + 195, y + 135, 8, kLength[i], kCore[i], i * 0.2, ray, rgb(255, 255, 255));
}

// The critical spark: a long slash through the struck fighter and a ring
// of light around the cut. Its centre (135, 135) lands on the left
// fighter; mirrored (the left side striking) on the right one.
void crit_spark_frame(Canvas& c, int x, int y, int i) {
  const int cx = x + 135, cy = y + 135;
  const int half = std::min(i + 1, 4) * 22;
  const int fade = i < 5 ? 255 : std::max(0, 255 - (i - 4) * 70);
  const Rgba blade = rgb(fade, fade, std::min(255, fade + 20));
  for (int w = -1; w <= 1; ++w) c.line(cx - half, cy - half / 2 + w, cx + half, cy + half / 2 + w, blade);
  if (i >= 2) {
    const int r = 6 + (i - 2) * 6;
    for (int a = 0; a < 360; a += 4) {
      const double t = a * kPi / 180;
      c.set(cx + static_cast<int>(r * std::cos(t)), cy + static_cast<int>(r * 0.7 * std::sin(t)),
            rgb(fade, fade * 4 / 5, fade / 3));
    }
  }
  if (i < 4) star(c, cx, cy, 12, 10 + i * 8, 8 - i * 2, 0.1, rgb(255, 240, 160), rgb(255, 255, 255));
}

struct TeamInk {
  const char* colour;  // as the animation names end
  Rgba ink;
};
constexpr TeamInk kTeamInks[] = {
    {"Blue", {120, 176, 248, 255}},
    {"Red", {248, 112, 96, 255}},
    {"Green", {120, 224, 112, 255}},
    {"Purple", {200, 144, 248, 255}},
};

}  // namespace

void add_duel_marks(const AddAnimation& animation) {
  const std::vector<int> spark_ticks = {2, 2, 2, 3, 3, 3};
  animation("HitSpark", 240, 160, 3, 6, hit_spark_frame, 0, spark_ticks);
  const std::vector<int> crit_ticks = {2, 2, 2, 2, 3, 3, 3, 3};
  animation("CritSpark", 320, 160, 4, 8, crit_spark_frame, 0, crit_ticks);

  // The labels: the word rises into place over the struck side, holds,
  // then fades out, inked in the colour of the team it belongs to.
  const TtfFace face(dejavu_path("DejaVuSans-Bold.ttf"), 11);
  struct Label {
    const char* nid;
    const char* text;
    int width;
  };
  const Label labels[] = {{"NoDamage", "No Damage", 76}, {"GlancingHit", "Glancing", 60}, {"Miss", "Miss", 40}};
  const std::vector<int> label_ticks = {2, 2, 2, 2, 8, 8, 8, 4, 4, 4};
  for (const Label& label : labels)
    for (const TeamInk& team : kTeamInks) {
      const std::string text = label.text;
      const Rgba ink = team.ink;
      animation(std::string(label.nid) + team.colour, label.width, 24, 5, static_cast<int>(label_ticks.size()),
                [&face, text, ink, width = label.width](Canvas& c, int x, int y, int i) {
                  const int alpha = i < 7 ? 255 : 255 - (i - 6) * 60;
                  Canvas frame(width, 24);
                  draw_outlined_text(frame, face, text, 2, 8 - std::min(i, 3) * 2,
                                     rgb(ink.r, ink.g, ink.b, alpha), rgb(24, 24, 40, alpha));
                  c.paste(frame, x, y);
                },
                0, label_ticks);
    }
}

}  // namespace qv::tools
