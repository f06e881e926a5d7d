// The self-updater against a release server on 127.0.0.1: version checks,
// a verified update that leaves user folders alone, refused archives, and
// the restore from the backup when a copy fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <sstream>

#include "editor/updater/archive_extractor.h"
#include "editor/updater/local_http_server.h"
#include "editor/updater/release_fixture.h"
#include "editor/updater/updater.h"
#include "harness/test_support.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

using test::ZipMember;

// Fails the copy of one folder: half-way (the first half of its files are
// copied, then the copy throws) or at once, before the target exists.
class FaultyFileSystem final : public UpdaterFileSystem {
 public:
  // The name is matched against the end of the source path, so a test can give "sprites" or a
  // longer tail without knowing the scratch folder.
  explicit FaultyFileSystem(std::string failing_source, bool half_way = true)
      : failing_source_(std::move(failing_source)), half_way_(half_way) {}
  void copy_file(const fs::path& from, const fs::path& to) override {
    fail_if_chosen(from, to);
    real_.copy_file(from, to);
  }
  void copy_tree(const fs::path& from, const fs::path& to) override {
    if (from.string().ends_with(failing_source_)) {
      // With half_way off this throws before the target is created. With it on, the call passes
      // and the fault comes after half of the files.
      fail_if_chosen(from, to, !half_way_);
      fs::create_directories(to);
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(from)) files.push_back(entry.path());
      // Directory order is unspecified; sorting fixes which half is copied. For the four sprites
      // that is s1 and s2, leaving s3 and s4 missing when the fault comes.
      std::sort(files.begin(), files.end());
      for (std::size_t i = 0; i < files.size() / 2; ++i) fs::copy(files[i], to / files[i].filename());
      fail_if_chosen(from, to);
    }
    real_.copy_tree(from, to);
  }
  void remove_all(const fs::path& path) override { real_.remove_all(path); }
  void rename(const fs::path& from, const fs::path& to) override { real_.rename(from, to); }

  // Also fail every copy out of the backup (a restore that fails in turn).
  bool fail_restores = false;

 private:
  // Throws for a source with the chosen ending, provided now is true. Copies out of the backup are
  // let through unless fail_restores is set, so by default the update fails but its restore can
  // work.
  void fail_if_chosen(const fs::path& from, const fs::path& to, bool now = true) {
    // The leading dot matters: it matches the backup folder inst.tmp/ but not remote_tmp/, where
    // the release is unpacked.
    const bool from_backup = from.string().find(".tmp/") != std::string::npos;
    if (now && from.string().ends_with(failing_source_) && (!from_backup || fail_restores))
      throw fs::filesystem_error("injected fault", from, to, std::make_error_code(std::errc::io_error));
  }
  std::string failing_source_;
  bool half_way_;
  LocalFileSystem real_;
};

// The release made by release_members() has no app/lib/gone.py, mygame.qvproj or saves: the first
// must vanish with the old app folder, the other two must survive. The save begins with a zero
// byte, so its length is given explicitly; 9 counts its eight characters and the closing zero.
const std::vector<std::pair<std::string, std::string>> INSTALLED_FILES = {
    {"qv_editor.exe", "old exe"},
    {"VCRunTIME.dll", "old dll"},
    {"base_library.zip", "old library"},
    {"app/main.py", "old main"},
    {"app/lib/gone.py", "only in the old app"},
    {"default.qvproj/metadata.json", "{}"},
    {"icons/a.png", "old icon"},
    {"locale/en.txt", "old locale"},
    {"resources/r.txt", "old resource"},
    {"sprites/s1.png", "old s1"},
    {"sprites/s2.png", "old s2"},
    {"sprites/s3.png", "old s3"},
    {"sprites/s4.png", "old s4"},
    {"mygame.qvproj/game_data/units.json", "[\"my units\"]"},
    {"saves/save0.sav", std::string("\x00\x01\xff save", 9)},
};

// Holds one installation in scratch/inst and one release server with its key. A test writes the
// old files, publishes a release, runs the updater, and then compares the folder with an earlier
// snapshot and reads the messages collected in out. The updater gets no installation path in its
// configuration; it works on the current directory, which cwd_ is there to set.
class Updating : public ::testing::Test {
 protected:
  Updating() : cwd_(make_install()) {}

  fs::path make_install() {
    fs::create_directories(scratch / "inst");
    return scratch / "inst";
  }
  fs::path install() const { return scratch / "inst"; }

  void install_files(const std::string& version = "1.2.3\n") {
    for (const auto& [name, content] : INSTALLED_FILES) {
      fs::create_directories((install() / name).parent_path());
      test::write_file(install() / name, content);
    }
    test::write_file(install() / "version.txt", version);
  }

  // Each file contains "new " and its own name, so a test can tell from the content alone whether
  // a file came from the release. The version file is the exception, since its text is what the
  // next check reads.
  static std::vector<ZipMember> release_members(const std::string& version = "1.2.4") {
    const std::string d = "qv_editor/qv_editor/";
    std::vector<ZipMember> members = {{"qv_editor/", ""}, {d, ""}, {d + "app/", ""}};
    for (const char* name : {"qv_editor.exe", "VCRunTIME.dll", "base_library.zip", "app/main.py", "app/new.py",
                             "default.qvproj/metadata.json", "icons/a.png", "locale/en.txt", "resources/r.txt",
                             "sprites/s1.png", "sprites/s2.png", "sprites/s3.png", "sprites/s4.png"})
      members.push_back({d + name, std::string("new ") + name});
    members.push_back({d + "version.txt", version + "\n"});
    return members;
  }

  // Serves the archive with a manifest of `manifest_of` signed by `signer`.
  void publish(const std::string& archive, const test::ReleaseKey& signer, const std::string& manifest_of,
               const std::string& version = "1.2.4") {
    // The signature covers these exact bytes, so one string is both served and signed. The digest
    // is taken from manifest_of, which lets a test serve an archive that does not match its
    // manifest.
    const std::string manifest = "version " + version + "\nsha256 " + test::sha256_hex(manifest_of) + "\n";
    server.serve("/download", archive);
    server.serve("/manifest", manifest);
    server.serve("/manifest.sig", signer.sign(manifest));
    // The version is learned from the address that /latest leads to, so that address ends in it.
    // The page itself needs to exist, but its text does not matter.
    server.redirect("/latest", server.url("/releases/" + version));
    server.serve("/releases/" + version, "release page");
  }
  // The ordinary case: the archive is described truthfully and signed with the key the updater is
  // configured with.
  void publish(const std::string& archive) { publish(archive, key, archive); }

  UpdaterConfig config() const {
    UpdaterConfig c;
    c.latest_release_url = server.url("/latest");
    c.latest_download_url = server.url("/download");
    c.release_manifest_url = server.url("/manifest");
    c.release_signature_url = server.url("/manifest.sig");
    // Always the fixture's own key, whoever signed the release, so a signature by another key has
    // to fail.
    c.release_public_key = key.public_hex();
    // The test server speaks plain HTTP, which the default policy refuses.
    c.transfer.allow_plain_http = true;
    return c;
  }

  // Each run builds a new Updater, so two runs in one test share nothing but the disk, the server
  // and out. Messages pile up in out until the test clears it.
  bool run_update(UpdaterFileSystem& files) {
    Updater updater(config(), files, out);
    return updater.update();
  }
  bool run_update() { return run_update(local); }

  bool run_check() {
    Updater updater(config(), local, out);
    return updater.check_for_update();
  }

  std::map<std::string, std::string> installed() const { return test::snapshot(install()); }
  std::string printed() const { return out.str(); }
  // The three things an update creates for itself: the download, the unpacked release, and the
  // backup, which lies beside the installation and so never shows up in installed().
  bool leftovers() const {
    return fs::exists(install() / "remote_tmp.zip") || fs::exists(install() / "remote_tmp") ||
           fs::exists(scratch / "inst.tmp");
  }

  // Declared first because make_install() uses it while cwd_ is being constructed. Destruction
  // runs in reverse, so the folder also outlives cwd_.
  test::ScratchDir scratch;
  test::WorkingDir cwd_;
  test::LocalHttpServer server;
  test::ReleaseKey key;
  LocalFileSystem local;
  std::ostringstream out;
};

TEST(VersionCheck, OnlyTheDigitsAndLettersCount) {
  struct Case {
    const char* a;
    const char* b;
    bool differ;
  };
  // The check is for difference and not for order, so the older 1.2.2 also counts. "1.2-3" and
  // "12.3" both reduce to 123 and are therefore equal.
  for (const Case& c : {Case{"1.2.4", "1.2.3", true}, Case{"1.2.2", "1.2.3", true}, Case{"1.2.3", "1.2.3", false},
                        Case{"1.2-3", "12.3", false}, Case{"1.2.3", "", true}}) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(check_version(c.a, c.b), c.differ);
  }
}

TEST_F(Updating, CheckComparesTheRedirectedReleaseWithVersionTxt) {
  struct Case {
    const char* release;
    const char* installed;  // nullptr: no version.txt
    bool needs;
    const char* line;
  };
  // Only the first line of version.txt counts, without its surrounding spaces: "  1.2.3  \nextra"
  // is read as 1.2.3. An empty file and a missing one both ask for an update, but with different
  // messages.
  for (const Case& c : {Case{"1.2.4", "1.2.3\n", true, "Needs update! 1.2.4 1.2.3\n"},
                        Case{"1.2.2", "  1.2.3  \nextra", true, "Needs update! 1.2.2 1.2.3\n"},
                        Case{"1.2.3", "1.2.3", false, "Does not need update! 1.2.3 1.2.3\n"},
                        Case{"1.2.4", "", true, "Needs update! 1.2.4 \n"},
                        Case{"1.2.4", nullptr, true, "Cannot find version.txt, so needs update: version.txt!\n"}}) {
    SCOPED_TRACE(std::string(c.release) + " vs " + (c.installed ? c.installed : "none"));
    // Clears the previous round's file, so that the nullptr case really runs without one.
    fs::remove(install() / "version.txt");
    if (c.installed) test::write_file(install() / "version.txt", c.installed);
    server.redirect("/latest", server.url(std::string("/releases/") + c.release));
    server.serve(std::string("/releases/") + c.release, "page");
    out.str("");
    EXPECT_EQ(run_check(), c.needs);
    EXPECT_NE(printed().find(c.line), std::string::npos) << printed();
  }

  // An address under /tags/ instead of /releases/ is an error, even though it ends in something
  // that looks like a version.
  server.redirect("/latest", server.url("/tags/1.2.4"));
  server.serve("/tags/1.2.4", "page");
  EXPECT_THROW(run_check(), UpdateError);
}

TEST_F(Updating, OnlyHttpsIsFetchedUnlessPlainHttpIsAllowed) {
  server.serve("/file", "body");
  EXPECT_EQ(fetch_url(server.url("/file"), TransferPolicy{.allow_plain_http = true}), "body");
  // The same address worked just above, so the refusal is about the scheme and not about the
  // server or the path.
  EXPECT_THROW(fetch_url(server.url("/file")), UpdateNetworkError);
  EXPECT_THROW(get_redirected_url(server.url("/file")), UpdateNetworkError);
  // With plain HTTP allowed, the 404 answer must still be an error and not be returned as the body
  // "not found".
  EXPECT_THROW(fetch_url(server.url("/missing"), TransferPolicy{.allow_plain_http = true}), UpdateNetworkError);
}

TEST_F(Updating, AVerifiedReleaseReplacesTheEntriesAndLeavesUserFoldersAlone) {
  install_files();
  // A backup left by an earlier failed update is moved aside, not merged.
  fs::create_directories(scratch / "inst.tmp/stale");
  const auto before = installed();
  publish(test::make_zip(release_members()));

  EXPECT_TRUE(run_update()) << printed();
  const auto after = installed();
  for (const char* name : {"qv_editor.exe", "VCRunTIME.dll", "base_library.zip", "app/main.py", "app/new.py",
                           "default.qvproj/metadata.json", "icons/a.png", "locale/en.txt", "resources/r.txt",
                           "sprites/s4.png"})
    EXPECT_EQ(after.at(name), std::string("new ") + name) << name;
  // The release brings an app folder without this file, so merging into the old folder would have
  // left it behind.
  EXPECT_FALSE(after.contains("app/lib/gone.py"));  // a folder is replaced whole
  EXPECT_EQ(after.at("version.txt"), "1.2.4\n");
  // Covers the user files present after the update; at() throws for one that was not there before.
  for (const auto& [name, content] : after) {
    if (name.starts_with("mygame.qvproj") || name.starts_with("saves")) {
      EXPECT_EQ(content, before.at(name)) << name;
    }
  }
  // Asked for by name because the loop above would not notice a user file that disappeared.
  EXPECT_EQ(after.at("saves/save0.sav"), before.at("saves/save0.sav"));
  EXPECT_FALSE(leftovers());
  // The earlier backup moved from inst.tmp to inst.tmp.1 and is still there, while the backup made
  // by this update is gone.
  EXPECT_TRUE(fs::exists(scratch / "inst.tmp.1/stale"));
  EXPECT_NE(printed().find("aside to " + (scratch / "inst.tmp.1").string()), std::string::npos);
  EXPECT_NE(printed().find("Making backup of current working directory...\n"), std::string::npos);
  EXPECT_NE(printed().find("Copying " + (install() / "remote_tmp/qv_editor/qv_editor/app/").string() + " to " +
                           (install() / "app/").string() + "...\n"),
            std::string::npos);

  // Installed, the release is no longer offered.
  EXPECT_FALSE(run_check());
}

TEST_F(Updating, ADamagedArchiveFailsToUnzipAndChangesNothing) {
  install_files();
  const auto before = installed();
  std::string archive = test::make_zip(release_members());
  // The directory of a zip archive is at its end, so half an archive cannot be opened. It is
  // published after the cut, so digest and signature match and the update gets as far as
  // unzipping.
  archive.resize(archive.size() / 2);
  publish(archive);

  EXPECT_FALSE(run_update());
  EXPECT_NE(printed().find("Failed to fully unzip remote " + (install() / "remote_tmp.zip").string() + " to " +
                           (install() / "remote_tmp").string() + "! "),
            std::string::npos)
      << printed();
  auto after = installed();
  // Only these two entries may be new. Erasing remote_tmp removes the folder's own entry and
  // nothing below it, so an unpacked file would still make the comparison fail.
  after.erase("remote_tmp.zip");
  after.erase("remote_tmp");
  EXPECT_EQ(after, before);
  // Nothing is cleaned up after an unzip failure.
  EXPECT_TRUE(fs::exists(install() / "remote_tmp.zip"));
  // The backup is made before unzipping, so it exists although no installed file was touched.
  EXPECT_TRUE(fs::exists(scratch / "inst.tmp/qv_editor.exe"));
}

// A signed release whose archive holds one damaged member is refused half
// unpacked, and that stays for a look; the next good release installs its
// own files and not one of the refused release's.
TEST_F(Updating, AGoodReleaseAfterOneRefusedHalfUnpackedInstallsExactlyItsOwnFiles) {
  install_files();
  const std::string d = "qv_editor/qv_editor/";
  const std::string damaged = "a member damaged after its checksum was taken";
  std::vector<ZipMember> refused = release_members("1.2.4");
  refused.push_back({d + "app/refused.py", "only in the refused release"});
  refused.push_back({d + "sprites/refused.png", "only in the refused release"});
  // Stored without compression, so the text appears literally in the archive and can be found
  // below.
  refused.push_back({d + "icons/damaged.png", damaged, false, true});
  // Comes after the damaged member, so its absence later shows that unpacking stopped there.
  refused.push_back({d + "locale/after.txt", "never unpacked"});
  std::string archive = test::make_zip(refused);
  const std::size_t at = archive.find(damaged);
  ASSERT_NE(at, std::string::npos);
  // Changing one letter keeps every length and offset valid; only the member's checksum no longer
  // matches.
  archive[at] = 'A';
  publish(archive);  // signed as it is: only the unpacking finds the damage

  EXPECT_FALSE(run_update());
  EXPECT_NE(printed().find("Failed to fully unzip remote"), std::string::npos) << printed();
  const fs::path half = install() / "remote_tmp" / d;
  // Members are unpacked in archive order, so those before the damaged one are on disk. These
  // asserts matter: without refused files lying in remote_tmp, the second update would prove
  // nothing.
  ASSERT_TRUE(fs::exists(half / "app/refused.py"));
  ASSERT_TRUE(fs::exists(half / "icons/damaged.png")) << "the damaged member is half written";
  EXPECT_FALSE(fs::exists(half / "locale/after.txt"));

  const std::string good = test::make_zip(release_members("1.2.5"));
  publish(good, key, good, "1.2.5");
  out.str("");
  EXPECT_TRUE(run_update()) << printed();

  std::map<std::string, std::string> files;
  for (const auto& [name, content] : installed())
    if (content != "<folder>") files.emplace(name, content);
  // Listed in full, so a refused file carried over, or the old app/lib/gone.py, would show up as
  // an extra entry.
  std::map<std::string, std::string> expected = {
      {"version.txt", "1.2.5\n"},
      {"mygame.qvproj/game_data/units.json", "[\"my units\"]"},
      {"saves/save0.sav", std::string("\x00\x01\xff save", 9)},
  };
  for (const char* name : {"qv_editor.exe", "VCRunTIME.dll", "base_library.zip", "app/main.py", "app/new.py",
                           "default.qvproj/metadata.json", "icons/a.png", "locale/en.txt", "resources/r.txt",
                           "sprites/s1.png", "sprites/s2.png", "sprites/s3.png", "sprites/s4.png"})
    expected.emplace(name, std::string("new ") + name);
  EXPECT_EQ(files, expected);
  // The first run left its download, its unpacked half and its backup in place; the second must
  // deal with those as well as with its own.
  EXPECT_FALSE(leftovers());
}

TEST_F(Updating, AnArchiveWithoutAValidSignatureIsRefusedBeforeUnpacking) {
  const std::string good = test::make_zip(release_members());
  const std::string other = test::make_zip(release_members("9.9.9"));
  const test::ReleaseKey stranger;
  struct Case {
    const char* what;
    std::function<void()> publish_it;
  };
  // The first signature is sound but made with a key the updater does not know. In the second the
  // manifest is properly signed but its digest belongs to the other archive. The third replaces
  // the signature with an empty body after a normal publish.
  const Case cases[] = {
      {"signed with another key", [&] { publish(good, stranger, good); }},
      {"altered after signing", [&] { publish(other, key, good); }},
      {"no signature", [&] { publish(good); server.serve("/manifest.sig", ""); }},
  };
  install_files();
  const auto before = installed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Publishing again overwrites every address, so the empty signature or wrong archive of one
    // case cannot reach the next.
    c.publish_it();
    out.str("");
    EXPECT_FALSE(run_update());
    EXPECT_NE(printed().find("Refusing the release archive"), std::string::npos) << printed();
    EXPECT_EQ(printed().find("Extracting..."), std::string::npos);
    // The same snapshot serves all cases, so a change made by an earlier one would still be
    // noticed.
    EXPECT_EQ(installed(), before);
    // Unlike a failed unzip, this refusal removes the download and the backup.
    EXPECT_FALSE(leftovers());
  }
}

TEST_F(Updating, HostileMembersRefuseTheArchiveAndNothingIsWrittenOutside) {
  // The ways a member could leave the target folder: parent steps, an absolute path, a drive
  // letter, backslashes as separators, and a link. Each follows a harmless ok.txt, so a check made
  // only while writing would already have put that file on disk.
  const std::vector<ZipMember> hostile[] = {
      {{"ok.txt", "fine"}, {"../escape.txt", "out"}},
      {{"ok.txt", "fine"}, {"/tmp/qv_absolute_escape.txt", "out"}},
      {{"ok.txt", "fine"}, {"C:/escape.txt", "out"}},
      {{"ok.txt", "fine"}, {"a/..\\..\\escape.txt", "out"}},
      {{"ok.txt", "fine"}, {"link", "/etc", true}},
  };
  for (const auto& members : hostile) {
    SCOPED_TRACE(members.back().name);
    test::write_file(scratch / "hostile.zip", test::make_zip(members));
    // Starts each round without the folder, so the emptiness checked below belongs to this
    // archive.
    fs::remove_all(scratch / "out");
    EXPECT_THROW(extract_archive(scratch / "hostile.zip", scratch / "out"), ArchiveError);
    // Not even ok.txt may remain: one bad member refuses the whole archive.
    EXPECT_TRUE(fs::is_empty(scratch / "out"));
  }
  // One step up from scratch/out is scratch itself, so this is where the first archive would have
  // written.
  EXPECT_FALSE(fs::exists(scratch / "escape.txt"));
  EXPECT_FALSE(fs::exists("/tmp/qv_absolute_escape.txt"));

  // Through an update: refused, the installation untouched.
  install_files();
  const auto before = installed();
  auto members = release_members();
  members.push_back({"../escape.txt", "out"});
  // Correctly signed, so the refusal comes from the member's name and not from the signature.
  publish(test::make_zip(members));
  EXPECT_FALSE(run_update());
  EXPECT_NE(printed().find("Failed to fully unzip remote"), std::string::npos);
  EXPECT_NE(printed().find("../escape.txt"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch / "escape.txt"));
  auto after = installed();
  EXPECT_TRUE(fs::is_empty(install() / "remote_tmp"));
  after.erase("remote_tmp.zip");
  after.erase("remote_tmp");
  // One step up from remote_tmp is the installation, so an escaped file would appear in this
  // comparison.
  EXPECT_EQ(after, before);
}

TEST_F(Updating, ACopyFaultRestoresEveryEntryExactly) {
  install_files();
  const auto before = installed();
  publish(test::make_zip(release_members()));
  // Half of "sprites" replaced; or "icons" deleted and its copy failing
  // before the folder exists again, so the restore must bring back a folder
  // where there is none.
  for (const auto& [folder, half_way] : {std::pair{"sprites", true}, std::pair{"icons", false}}) {
    SCOPED_TRACE(folder);
    // The long tail matches just the copy out of the unpacked release; the folder of the same name
    // in the backup ends differently and can be restored.
    FaultyFileSystem faulty(std::string("remote_tmp/qv_editor/qv_editor/") + folder, half_way);
    out.str("");
    EXPECT_FALSE(run_update(faulty));
    EXPECT_NE(printed().find("Failed to completely upgrade files when copying"), std::string::npos) << printed();
    EXPECT_NE(printed().find("Replacing with backup...\n"), std::string::npos);
    // Compared with the state before both rounds, so the second round also depends on the first
    // having restored everything.
    EXPECT_EQ(installed(), before);
    EXPECT_FALSE(leftovers());
  }
}

TEST_F(Updating, AFailedRestoreKeepsTheBackupAndSaysWhere) {
  install_files();
  publish(test::make_zip(release_members()));
  // The short tail matches sprites in the release and in the backup alike, so the same object can
  // fail both the update and the restore.
  FaultyFileSystem faulty("sprites");
  faulty.fail_restores = true;

  EXPECT_FALSE(run_update(faulty));
  EXPECT_NE(printed().find("Failed to restore " + (install() / "sprites").string()), std::string::npos)
      << printed();
  EXPECT_NE(printed().find("Kept the backup of the installation at " + (scratch / "inst.tmp").string()),
            std::string::npos);
  // The last sprite of the old set is intact in the backup, so the user still has a copy of what
  // could not be put back.
  EXPECT_EQ(test::read_file(scratch / "inst.tmp/sprites/s4.png"), "old s4");
  // Every other entry was still put back.
  EXPECT_EQ(test::read_file(install() / "icons/a.png"), "old icon");
  // The old version stays on record, so the next check offers the update again.
  EXPECT_EQ(test::read_file(install() / "version.txt"), "1.2.3\n");
}

TEST_F(Updating, AListedFolderTheInstallationLacksIsCopiedAsAFileFailsAndIsRestored) {
  install_files();
  // The release still contains locale, so the update meets a folder it has to install where none
  // exists.
  fs::remove_all(install() / "locale");
  const auto before = installed();
  publish(test::make_zip(release_members()));

  // No fault is injected here; the ordinary file system is used and the copy fails by itself.
  EXPECT_FALSE(run_update());
  EXPECT_NE(printed().find("Failed to completely upgrade files when copying"), std::string::npos) << printed();
  EXPECT_EQ(installed(), before);
  // Restoring means going back to the earlier state, in which this folder was absent, and not
  // filling it from the release.
  EXPECT_FALSE(fs::exists(install() / "locale"));
  EXPECT_FALSE(leftovers());
}

}  // namespace
}  // namespace qv
