#pragma once
// Writing a Value tree as the text of a save document (save_format.h)
// straight into one string, with no JSON document in between. The tree
// must have passed can_serialize; an object reference met anyway throws
// SaveFormatError. The same tree always gives the same bytes.

#include <string>

#include "utilities/value.h"

namespace qv {

std::string print_save_document(const Value& data);

}  // namespace qv
