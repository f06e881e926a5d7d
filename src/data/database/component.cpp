/*
 * Saving writes the value in effect, so a class default is stored too.
 */
#include "data/database/component.h"

namespace qv {

Value Component::save() const { return Value::list({Value(nid()), value()}); }

}  // namespace qv
