/*
 * Cuts a face, two eye pictures and a mouth out of a portrait sheet and layers them into a new
 * picture on request. The constructor does all the cutting, update moves the blink counter along
 * the engine clock, and create_image reads the counter to choose the eyes.
 */
#include "engine/screens/info/info_menu_portrait.h"

#include "data/resources/portrait_prefab.h"
#include "engine/graphics/sprites/decoration_random.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

namespace {

constexpr engine::Color KEY{COLORKEY[0], COLORKEY[1], COLORKEY[2], 255};

// The sheet in the screen's format with the colour key; converted once and
// kept on the resource, so every later face reuses it.
Surface keyed_sheet(const PortraitPrefab& portrait) {
  Surface sheet = record_image(portrait.image, portrait.full_path, "Portrait", portrait.nid);
  // A missing sheet is returned as it is, and cut then yields transparent pieces. A sheet that
  // already has a colour key needs no second conversion.
  if (!sheet || sheet.get_colorkey()) return sheet;
  Surface keyed = sheet.convert();
  engine::set_colorkey(keyed, KEY);
  portrait.image.set<Surface>(keyed);
  return keyed;
}

// The region of the sheet; what a small sheet lacks stays transparent.
Surface cut(const Surface& sheet, engine::Rect rect) {
  Surface out = engine::create_surface({rect.w, rect.h}, true);
  if (sheet) engine::blit(out, sheet, {0, 0}, rect);
  return out;
}

}  // namespace

InfoMenuPortrait::InfoMenuPortrait(const PortraitPrefab& portrait, bool blink)
    : blinking_offset_(portrait.blinking_offset),
      smiling_offset_(portrait.smiling_offset),
      blink_(blink),
      blink_counter_(portrait_blink_open_time(), blink_frame_ms, blink_frame_ms) {
  const Surface sheet = keyed_sheet(portrait);
  main_portrait_ = cut(sheet, {0, 0, 96, 80});
  half_eyes_ = cut(sheet, {96, 48, 32, 16});
  closed_eyes_ = cut(sheet, {96, 64, 32, 16});
  mouth_ = cut(sheet, {96, 80, 32, 16});
  // Starts the blink from the present time, so the time before construction does not count towards
  // it.
  blink_counter_.last_update = engine::get_time();
}

void InfoMenuPortrait::update() { blink_counter_.update(engine::get_time()); }

Surface InfoMenuPortrait::create_image() const {
  // The eyes and mouth go onto a copy; painting them on main_portrait_ would leave closed eyes
  // there for later frames.
  Surface image = engine::copy_surface(main_portrait_);
  if (blink_ && blink_counter_.count == 1) engine::blit(image, half_eyes_, blinking_offset_);
  if (blink_ && blink_counter_.count == 2) engine::blit(image, closed_eyes_, blinking_offset_);
  engine::blit(image, mouth_, smiling_offset_);
  return image;
}

}  // namespace qv
