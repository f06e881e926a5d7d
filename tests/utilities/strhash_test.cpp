/*
 * Checks strhash against known MD5 digests, and strhash_residue against the same hash reduced
 * modulo 2^31.
 */
#include "utilities/strhash.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

std::string hex(uint128 v) {
  std::string out(32, '0');
  // Takes four bits at a time from the low end, so digits fill in from the right and leading zeros
  // remain.
  for (int i = 31; i >= 0; --i, v >>= 4) out[i] = "0123456789abcdef"[static_cast<int>(v & 0xf)];
  return out;
}

TEST(Strhash, IsTheMd5DigestAsABigEndianNumber) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"Eirika", nullptr},
  };
  for (const Case& c : cases) {
    // A case without a digest still has its residue checked.
    if (c.digest) {
      EXPECT_EQ(hex(strhash(c.text)), c.digest) << c.text;
    }
    EXPECT_EQ(static_cast<uint128>(strhash_residue(c.text)), strhash(c.text) % (uint128{1} << 31)) << c.text;
  }
}

TEST(Strhash, HashesUtf8Bytes) {
  // "é" as UTF-8 is the two bytes c3 a9.
  EXPECT_EQ(strhash("\xc3\xa9"), strhash(std::string_view("\xc3\xa9", 2)));
  EXPECT_NE(strhash("\xc3\xa9"), strhash("\xe9"));
}

}  // namespace
}  // namespace qv
