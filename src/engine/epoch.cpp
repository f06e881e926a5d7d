/*
 * Keeps one optional cache for the process, whose token, a time-based UUID, is replaced whenever
 * the state is altered, so a token kept from before the change differs from the current one.
 */
#include "engine/epoch.h"

#include <uuid/uuid.h>

#include <optional>

namespace qv {

namespace {

std::optional<QVCache>& cache_slot() {
  static std::optional<QVCache> cache;
  return cache;
}

}  // namespace

EpochToken EpochToken::generate() {
  EpochToken token;
  uuid_generate_time(token.bytes_.data());
  return token;
}

std::string EpochToken::str() const {
  // Room for 36 characters of UUID text and the closing null.
  char text[37];
  uuid_unparse_lower(bytes_.data(), text);
  return text;
}

QVCache::QVCache() : token_(EpochToken::generate()) {}

void QVCache::alter_state() { token_ = EpochToken::generate(); }

namespace epoch {

QVCache& init() {
  auto& slot = cache_slot();
  if (!slot) slot.emplace();
  return *slot;
}

QVCache* qv_cache() {
  auto& slot = cache_slot();
  return slot ? &*slot : nullptr;
}

EpochToken get_state() {
  const auto& slot = cache_slot();
  // Without a cache no token is held, so two calls in a row give different ones.
  return slot ? slot->token() : EpochToken::generate();
}

void alter_state() {
  if (auto& slot = cache_slot()) slot->alter_state();
}

void reset() { cache_slot().reset(); }

}  // namespace epoch

}  // namespace qv
