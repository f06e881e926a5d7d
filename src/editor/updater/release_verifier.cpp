/*
 * Each check rests on the one before: the hexadecimal key is decoded, the manifest's signature is
 * verified with it, the digest is read from the manifest, and the archive is hashed and compared.
 * The first failure ends the chain with its reason as text, so an empty result means acceptance.
 * The OpenSSL objects sit in unique_ptrs with matching deleters, which covers the early returns.
 */
#include "editor/updater/release_verifier.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "editor/updater/updater_text.h"

namespace qv {

namespace {

struct PkeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Two characters make one byte, high half first: "1f" gives 1, then 1 << 4 | 15 = 31. An odd
// length or any other character yields nothing, but empty text yields an empty vector, so the
// caller checks the size itself.
std::optional<std::vector<unsigned char>> from_hex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    for (char c : text.substr(i, 2)) {
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    bytes.push_back(static_cast<unsigned char>(value));
  }
  return bytes;
}

bool signature_verifies(const std::string& message, const std::string& signature, const std::vector<unsigned char>& key) {
  std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // Ed25519 does its own hashing, so no digest type is given and the whole message is verified in
  // one call.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// The value of the manifest's "sha256 <hex>" line.
std::optional<std::string> manifest_sha256(const std::string& manifest) {
  std::istringstream lines(manifest);
  std::string key, value;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    if (words >> key >> value && key == "sha256") return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> sha256_file_hex(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!in || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  char buffer[1 << 16];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last read normally comes up short and sets the fail bit, yet its bytes still count, so
    // gcount decides what is hashed.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buffer, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets only the end and fail bits; the bad bit means a real read error.
  if (in.bad()) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
  return to_hex(digest, length);
}

std::optional<std::string> verify_release_archive(const std::filesystem::path& archive, const std::string& manifest,
                                                  const std::string& signature,
                                                  const std::string& public_key_hex) {
  const auto key = from_hex(public_key_hex);
  if (!key || key->size() != 32) return "the release key setting is not 32 bytes of hexadecimal";
  // The signature comes before the parsing, so a digest is taken only from a manifest the key has
  // signed.
  if (!signature_verifies(manifest, signature, *key)) return "the release manifest's signature does not verify";
  const auto expected = manifest_sha256(manifest);
  if (!expected) return "the release manifest names no sha256";
  const auto actual = sha256_file_hex(archive);
  if (!actual) return "the archive cannot be read";
  std::string wanted = *expected;
  // sha256_file_hex writes lower-case digits, so an upper-case manifest would otherwise never
  // match.
  for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (wanted != *actual) return "the archive's SHA-256 " + *actual + " differs from the manifest's " + wanted;
  return std::nullopt;
}

}  // namespace qv
