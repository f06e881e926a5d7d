#include "utilities/general_random.h"

#include <random>
#include <utility>

namespace qv::general_random {

namespace {

Source& installed() {
  static Source source;
  return source;
}

std::mt19937_64& unseeded() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

}  // namespace

std::int64_t randint(std::int64_t a, std::int64_t b) {
  if (installed()) return installed()(a, b);
  return std::uniform_int_distribution<std::int64_t>(a, b)(unseeded());
}

void install_source(Source source) { installed() = std::move(source); }

}  // namespace qv::general_random
