/*
 * Makes the parts of a release and records what a folder holds. make_zip() writes an archive to a
 * scratch file and returns its bytes; sha256_hex() digests such bytes for a manifest, and
 * ReleaseKey signs text with a private key whose public half it gives out as hex. snapshot() turns
 * a folder tree into a map, so the state before and after an update can be compared with one
 * equality.
 */
#include "editor/updater/release_fixture.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "editor/updater/updater_text.h"
#include "harness/test_support.h"

namespace fs = std::filesystem;

namespace qv::test {

std::string make_zip(const std::vector<ZipMember>& members) {
  ScratchDir scratch;
  const fs::path path = scratch / "archive.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot make a zip");
  for (const ZipMember& member : members) {
    if (member.name.ends_with('/')) {
      zip_dir_add(archive, member.name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    // The 0 leaves the buffer with the caller. libzip reads it only in zip_close, so members must
    // stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, member.content.data(), member.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add " + member.name);
    if (member.stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    // Zip keeps a Unix mode in the upper 16 bits of the external attributes, hence the shift. The
    // mode marks the member as a symbolic link.
    if (member.link)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  // libzip writes the archive here and not while members are added, so reading the file any
  // earlier would miss them.
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write a zip");
  return read_file(path);
}

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  return to_hex(digest, length);
}

// Owns the OpenSSL key. EVP_PKEY_free accepts null, so destruction is also fine when the
// constructor throws before a key exists.
struct ReleaseKey::Key {
  EVP_PKEY* pkey = nullptr;
  ~Key() { EVP_PKEY_free(pkey); }
};

ReleaseKey::ReleaseKey() : key_(std::make_unique<Key>()) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key_->pkey) != 1)
    throw std::runtime_error("cannot make a key");
  EVP_PKEY_CTX_free(ctx);
}

// Defined here, where Key is complete, because unique_ptr cannot delete a type that is only
// declared.
ReleaseKey::~ReleaseKey() = default;

std::string ReleaseKey::public_hex() const {
  unsigned char raw[32];
  std::size_t length = sizeof raw;
  EVP_PKEY_get_raw_public_key(key_->pkey, raw, &length);
  return to_hex(raw, length);
}

std::string ReleaseKey::sign(const std::string& message) const {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // An Ed25519 signature is 64 raw bytes, so the buffer is sized up front and the string may
  // contain zero bytes.
  std::string signature(64, '\0');
  std::size_t length = signature.size();
  // Ed25519 does its own hashing, so the digest argument must be null and the message is signed in
  // a single call.
  EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_->pkey);
  EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(message.data()), message.size());
  EVP_MD_CTX_free(ctx);
  signature.resize(length);
  return signature;
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // A missing folder gives the same empty map as an empty one; the iterator below would throw on
  // it.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    // Folders get a marker so that a lost or added empty folder also makes two snapshots differ.
    files[relative] = entry.is_directory() ? "<folder>" : read_file(entry.path());
  }
  return files;
}

}  // namespace qv::test
