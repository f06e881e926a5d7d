/*
 * Converts a frame between its saved list and a Frame; the nid is taken before the numbers are
 * read, so that any later error can name the frame, and the image slot is neither read nor
 * written.
 */
#include "data/resources/frame.h"

#include "data/resources/resource_values.h"
#include "utilities/record_error.h"

namespace qv {

namespace rv = resource_values;

Frame Frame::restore(const Value& saved) {
  // Only a minimum length is required: items after the third are ignored, and the next save drops
  // them.
  if (!saved.is_sequence() || saved.items().size() < 3 || !saved.items()[0].is_string())
    throw RecordError("expected a frame [nid, [x, y, width, height], [x, y]], not " + saved.repr());
  const auto& items = saved.items();
  Frame frame;
  frame.nid = items[0].as_string();
  try {
    const Value& rect = items[1];
    if (!rect.is_sequence() || rect.items().size() < 4) throw RecordError("expected [x, y, width, height]");
    frame.rect = {rv::read_int(rect.items()[0]), rv::read_int(rect.items()[1]), rv::read_int(rect.items()[2]),
                  rv::read_int(rect.items()[3])};
    frame.offset = rv::read_point(items[2]);
  } catch (const RecordError& error) {
    throw error.within(fmt::format("frame \"{}\"", frame.nid));
  }
  return frame;
}

Value Frame::save() const {
  return Value::list({nid, Value::list({rect.x, rect.y, rect.width, rect.height}), rv::save_point(offset)});
}

}  // namespace qv
