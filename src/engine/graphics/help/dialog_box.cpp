/*
 * Makes dialog boxes with the maker held in graphics_seams(), or as a PlainDialog when that is
 * empty. The maker is read on every call, so installing another affects only boxes made later.
 */
#include "engine/graphics/help/dialog_box.h"

#include <utility>

#include "engine/graphics/graphics_seams.h"
#include "engine/graphics/help/plain_dialog.h"

namespace qv {

void set_dialog_maker(DialogMaker maker) { graphics_seams().dialog_maker = std::move(maker); }

std::unique_ptr<DialogBox> dialog_from_style(const SpeakStyle& style, const std::string& text, int width) {
  if (const DialogMaker& maker = graphics_seams().dialog_maker) return maker(style, text, width);
  return std::make_unique<PlainDialog>(style, text, width);
}

}  // namespace qv
