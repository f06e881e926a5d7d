#pragma once
// Building blocks of the updater tests: zip archives made with libzip, a
// release key pair made with libcrypto, and a folder's files as a map.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

struct ZipMember {
  std::string name;
  std::string content;
  bool link = false;  // a Unix link whose target is `content`
  bool stored = false;  // kept uncompressed, so its bytes can be found (and damaged) in the archive
};

// The bytes of a zip archive holding the members (a name ending in "/" is a
// folder member).
std::string make_zip(const std::vector<ZipMember>& members);

std::string sha256_hex(const std::string& bytes);

// A fresh Ed25519 key pair.
class ReleaseKey {
 public:
  ReleaseKey();
  ~ReleaseKey();
  ReleaseKey(const ReleaseKey&) = delete;
  ReleaseKey& operator=(const ReleaseKey&) = delete;

  std::string public_hex() const;
  std::string sign(const std::string& message) const;

 private:
  struct Key;
  std::unique_ptr<Key> key_;
};

// Relative path to content for every file below the folder ("<folder>" for
// folders), so two trees compare byte for byte.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

}  // namespace qv::test
