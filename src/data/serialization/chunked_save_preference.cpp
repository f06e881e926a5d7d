#include "data/serialization/chunked_save_preference.h"

namespace qv {

namespace {
class DefaultPreference final : public ChunkedSavePreference {
 public:
  bool save_chunks() const override { return false; }
};

std::shared_ptr<const ChunkedSavePreference>& installed() {
  static std::shared_ptr<const ChunkedSavePreference> preference;
  return preference;
}
}  // namespace

const ChunkedSavePreference& chunked_save_preference() {
  static const DefaultPreference fallback;
  const auto& preference = installed();
  return preference ? *preference : static_cast<const ChunkedSavePreference&>(fallback);
}

void set_chunked_save_preference(std::shared_ptr<const ChunkedSavePreference> preference) {
  installed() = std::move(preference);
}

}  // namespace qv
