/*
 * Unpacks a zip archive in two passes. The first reads every member's name and attributes, refuses
 * the archive at the first bad one, and collects the rest as Member records; only the folder
 * itself has been created by then. The second creates each member's folder, checks where that
 * folder really lies on disk, and streams the data out through write_member. An error in the
 * second pass leaves the members already unpacked in place.
 */
#include "editor/updater/archive_extractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace qv {

namespace {

// zip_discard closes the archive without writing anything back, which suits one opened only for
// reading.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string zip_message(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// Why a member name may not be unpacked; empty when it may.
std::string unsafe_name_reason(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.front() == '/' || name.front() == '\\') return "an absolute name";
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return "a drive prefix";
  // Splits at both kinds of slash and compares whole parts: "a/../b" gives "a" and then "..",
  // which is refused, while "a..b" is one part and passes. A trailing slash gives a last empty
  // part, which is allowed.
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return "a \"..\" part";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

bool is_link(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // For members made on Unix the upper 16 bits hold the file mode: 0xA1FF0000 shifts down to octal
  // 120777, a symbolic link.
  return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

// Compares path components, not characters, so "/a/app2/x" is not inside "/a/app" although the
// text begins the same. The root must have no trailing slash, which would add an empty component;
// fs::canonical gives it in that form.
bool inside(const fs::path& root, const fs::path& target) {
  const auto [root_end, unused] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return root_end == root.end();
}

struct Member {
  zip_uint64_t index;
  std::string name;
  bool folder;
};

void write_member(zip_t* archive, const Member& member, const fs::path& target) {
  std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive, member.index, 0));
  if (!in) throw ArchiveError("cannot open member " + member.name + ": " + zip_message(archive));
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out)
    throw fs::filesystem_error("cannot write", target, std::make_error_code(std::errc::io_error));
  // Data passes through a 65536-byte buffer, so a member's size does not decide the memory used.
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
    if (n < 0) throw ArchiveError("cannot read member " + member.name + ": " + zip_file_strerror(in.get()));
    if (n == 0) break;
    out.write(buffer.data(), n);
    if (!out) throw fs::filesystem_error("cannot write", target, std::make_error_code(std::errc::io_error));
  }
}

}  // namespace

void extract_archive(const fs::path& archive_path, const fs::path& folder) {
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archive_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    // With no archive object to ask, the error code is turned into text through a temporary
    // zip_error_t. The message is copied before zip_error_fini releases it.
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    const std::string message = zip_error_strerror(&details);
    zip_error_fini(&details);
    throw ArchiveError("cannot open " + archive_path.string() + ": " + message);
  }

  fs::create_directories(folder);
  // canonical fails on a missing path, so the folder is created first.
  const fs::path root = fs::canonical(folder);
  std::vector<Member> members;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive.get(), index, 0);
    if (!raw) throw ArchiveError("cannot read a member name: " + zip_message(archive.get()));
    const std::string name = raw;
    if (const std::string reason = unsafe_name_reason(name); !reason.empty())
      throw ArchiveError("refusing member \"" + name + "\": " + reason);
    if (is_link(archive.get(), index)) throw ArchiveError("refusing member \"" + name + "\": a link");
    if (!inside(root, (root / name).lexically_normal()))
      throw ArchiveError("refusing member \"" + name + "\": it leaves " + root.string());
    // back() needs a non-empty name, which unsafe_name_reason has already ensured. A trailing
    // slash marks a folder.
    members.push_back({index, name, name.back() == '/'});
  }

  for (const Member& member : members) {
    const fs::path target = (root / member.name).lexically_normal();
    // A file's parent is created even when the archive has no entry of its own for that folder.
    const fs::path parent = member.folder ? target : target.parent_path();
    fs::create_directories(parent);
    // A link already in the folder must not carry a member outside it.
    if (!inside(root, fs::canonical(parent)))
      throw ArchiveError("refusing member \"" + member.name + "\": it leaves " + root.string());
    if (!member.folder) write_member(archive.get(), member, target);
  }
}

}  // namespace qv
