/*
 * Supplies the fallback preference as one shared object, built on the first call and alive until
 * the program ends.
 */
#include "data/serialization/chunked_save_preference.h"

namespace qv {

namespace {
class NoPreference final : public ChunkedSavePreference {
 public:
  bool save_chunks() const override { return false; }
};
}  // namespace

const ChunkedSavePreference& ChunkedSavePreference::none() {
  static const NoPreference preference;
  return preference;
}

}  // namespace qv
