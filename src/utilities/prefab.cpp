#include "utilities/prefab.h"

namespace qv::detail {

const Value* find_saved_field(const ValueDict& saved, std::string_view name, std::size_t& cursor) {
  const auto& entries = saved.entries;
  const std::size_t n = entries.size();
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t i = (cursor + step) % n;
    const Value& key = entries[i].first;
    if (key.is_string() && key.as_string() == name) {
      cursor = i + 1;
      return &entries[i].second;
    }
  }
  return nullptr;
}

void rethrow_in_field(std::string_view name) {
  const std::string context = fmt::format("field \"{}\"", name);
  try {
    throw;
  } catch (const RecordError& error) {
    throw error.within(context);
  } catch (const std::exception& error) {
    // A custom save or restore function that failed some other way
    // (a wrong kind read from a Value, an index out of range).
    throw RecordError(context + ": " + error.what());
  }
}

}  // namespace qv::detail
