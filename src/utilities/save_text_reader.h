#pragma once
// Reading the bytes of a save document (save_format.h) straight into its
// Value tree. One pass over the text builds the values as it meets them,
// with no JSON document in between, so a save of millions of values reads
// in time and memory proportional to its size. Large lists are counted
// first by a light scan and made at their final size.
//
// Every fault throws SaveFormatError: bytes that are not JSON as "Save data
// is damaged or truncated: <what> at byte N"; JSON that is no save of this
// engine as "Not a Quorvane save: ..." or a message on the version; a value
// the format does not allow as "Save data is damaged at <place>: <what>",
// the place written like can_serialize's ("['units'][3]").

#include <string>
#include <string_view>

#include "utilities/value.h"

namespace qv {

class SaveTypes;

Value parse_save_document(std::string_view bytes, const SaveTypes& types);
// The same, taking the bytes over: they are let go as soon as the text is
// read, before the last checks, so a large save's text and its check are
// never held beside its whole tree. `bytes` is empty afterwards.
Value parse_save_document_releasing(std::string&& bytes, const SaveTypes& types);

}  // namespace qv
