/*
 * Builds window backgrounds and the selection bar by copying parts of small engine images onto new
 * transparent surfaces. For a sliced frame, the base is first divided into lists of corner, edge
 * and fill positions; then fill, edges and corners are laid out, with a random pick from the list
 * for each edge and fill place. Places without a matching piece stay transparent and lead to one
 * warning at the end.
 */
#include "engine/graphics/sprites/window_frame.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/graphics/sprites/decoration_random.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// One length serves both axes in the code below, which holds only while pieces are square; the
// assertion stops the build otherwise.
constexpr int kPiece = SLICE_9_WIDTH;
static_assert(SLICE_9_WIDTH == SLICE_9_HEIGHT, "frame pieces are square");

// Rounds down to whole pieces, with negative lengths taken as 0: 29 gives 24, 7 gives 0.
int down_to_piece(int length) { return std::max(length, 0) / kPiece * kPiece; }

// The top-left corners, in the base, of the pieces of one kind.
using Pieces = std::vector<engine::Point>;

struct FramePieces {
  Pieces top, bottom, left, right, fill;
  Pieces corners;  // top-left, top-right, bottom-left, bottom-right; empty when the base is too small
};

// Pieces of a base of bw x bh (multiples of 8).
FramePieces cut_pieces(int bw, int bh) {
  FramePieces p;
  if (bw < kPiece || bh < kPiece) return p;
  p.corners = {{0, 0}, {bw - kPiece, 0}, {0, bh - kPiece}, {bw - kPiece, bh - kPiece}};
  // Only the places between the corners count: a 32 wide base offers x = 8 and 16, a 24 wide one
  // just 8, and a 16 wide one none, leaving corners alone.
  for (int x = kPiece; x <= bw - 2 * kPiece; x += kPiece) {
    p.top.push_back({x, 0});
    p.bottom.push_back({x, bh - kPiece});
    for (int y = kPiece; y <= bh - 2 * kPiece; y += kPiece) p.fill.push_back({x, y});
  }
  for (int y = kPiece; y <= bh - 2 * kPiece; y += kPiece) {
    p.left.push_back({0, y});
    p.right.push_back({bw - kPiece, y});
  }
  return p;
}

// Draws a piece of the kind chosen at random at `at`; when the kind has no
// piece the place stays transparent and `missing` is set.
void draw_random(Surface& out, const Surface& base, const Pieces& pieces, engine::Point at, bool& missing) {
  if (pieces.empty()) {
    missing = true;
    return;
  }
  const engine::Point from = pieces[random_decoration_index(pieces.size())];
  engine::blit(out, base, at, engine::Rect{from.x, from.y, kPiece, kPiece});
}

}  // namespace

bool is_sliced_base(std::string_view base) {
  return base.empty() || base.find("_bg") != std::string_view::npos ||
         std::find(HARDCODED_BG_SURFS.begin(), HARDCODED_BG_SURFS.end(), base) != HARDCODED_BG_SURFS.end();
}

Surface create_base_surf(int width, int height, std::string_view base) {
  const Surface image = sprites().get(base, "menu_bg_base");
  // The requested name decides, not the picture found: an unknown name that is not sliced gets the
  // fallback picture pasted whole.
  if (!is_sliced_base(base)) {
    Surface out = engine::create_surface({width, height}, true);
    engine::blit(out, image);
    return out;
  }

  const int w = down_to_piece(width);
  const int h = down_to_piece(height);
  Surface out = engine::create_surface({w, h}, true);
  const int bw = image.get_width();
  const int bh = image.get_height();
  const FramePieces pieces = cut_pieces(down_to_piece(bw), down_to_piece(bh));

  bool missing = false;
  // Runs over the inside only, since the outer ring belongs to edges and corners. A frame of 16 or
  // less on either side has no inside.
  for (int x = kPiece; x < w - kPiece; x += kPiece)
    for (int y = kPiece; y < h - kPiece; y += kPiece) draw_random(out, image, pieces.fill, {x, y}, missing);
  for (int x = kPiece; x < w - kPiece; x += kPiece) {
    draw_random(out, image, pieces.top, {x, 0}, missing);
    draw_random(out, image, pieces.bottom, {x, h - kPiece}, missing);
  }
  for (int y = kPiece; y < h - kPiece; y += kPiece) {
    draw_random(out, image, pieces.left, {0, y}, missing);
    draw_random(out, image, pieces.right, {w - kPiece, y}, missing);
  }
  // Corners are fixed, not random, and `at` must keep the order of cut_pieces: top-left,
  // top-right, bottom-left, bottom-right.
  if (!pieces.corners.empty()) {
    const engine::Point at[4] = {{0, 0}, {w - kPiece, 0}, {0, h - kPiece}, {w - kPiece, h - kPiece}};
    for (int i = 0; i < 4; ++i)
      engine::blit(out, image, at[i], engine::Rect{pieces.corners[i].x, pieces.corners[i].y, kPiece, kPiece});
  } else if (w > 0 && h > 0) {
    missing = true;
  }

  // `missing` is set only when the frame needed an absent kind: a 16x16 base fills a 16x16 frame
  // silently, but a 24x16 frame asks for a top piece and warns.
  if (bw % kPiece != 0 || bh % kPiece != 0 || missing)
    QV_WARNING("Window base \"{}\" of {}x{} is not cut into whole {}x{} pieces of every kind: a {}x{} frame uses "
               "its {}x{} top-left and leaves the missing pieces transparent",
               base, bw, bh, kPiece, kPiece, w, h, down_to_piece(bw), down_to_piece(bh));
  return out;
}

Surface create_highlight_surf(int width) {
  // Two columns at each end and at least one between them need 5; at width 5 the loop below runs
  // once, for x = 2.
  if (width < 5) throw std::invalid_argument("Highlight surf too short - why are you even calling this?");
  const Surface image = sprites().get("equipment_highlight");
  const int iw = image.get_width();
  const int h = image.get_height();
  Surface out = engine::create_surface({width, h}, true);
  engine::blit(out, image, {0, 0}, engine::Rect{0, 0, 2, h});
  for (int x = 2; x <= width - 3; ++x) engine::blit(out, image, {x, 0}, engine::Rect{3, 0, 1, h});
  // Taken from the image's own right end, so the bar closes properly whatever the image's width.
  engine::blit(out, image, {width - 2, 0}, engine::Rect{iw - 2, 0, 2, h});
  return out;
}

}  // namespace qv
