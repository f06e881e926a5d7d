/*
 * Hashes text with OpenSSL's MD5 and turns the sixteen digest bytes into an integer, from which
 * the seed code takes the low 31 bits.
 */
#include "utilities/strhash.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace qv {

namespace {

std::array<unsigned char, 16> md5_digest(std::string_view text) {
  struct CtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, CtxDeleter> ctx(EVP_MD_CTX_new());
  std::array<unsigned char, 16> digest{};
  unsigned int length = 0;
  // The steps run in order and stop at the first failure, a null context included; the smart
  // pointer frees the context on either way out.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size()) {
    throw std::runtime_error("MD5 digest is unavailable");
  }
  return digest;
}

}  // namespace

uint128 strhash(std::string_view text) {
  uint128 value = 0;
  // Earlier bytes move up as later ones arrive: 0x01 then 0x02 gives 0x0102.
  for (unsigned char byte : md5_digest(text)) value = (value << 8) | byte;
  return value;
}

std::int64_t strhash_residue(std::string_view text) {
  return static_cast<std::int64_t>(strhash(text) & 0x7fffffffu);
}

}  // namespace qv
