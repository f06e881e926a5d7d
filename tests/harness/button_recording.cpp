/*
 * Turns a recorded play into text and back, and sets up the working folder a replay starts from.
 * Reading goes from load through parse, which splits each line into words and stops with a
 * RecordingError at the first fault; save writes what to_text produces, in the same line forms
 * that parse accepts. prepare_play_folder opens the saves path as it stands, so a recording read
 * from a file should come through load, which resolves that path against the recording's own
 * folder.
 */
#include "harness/button_recording.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/platform/buttons.h"
#include "utilities/cosmetic_random.h"

namespace qv::test {

namespace {

// The words are views into the line, so they live only as long as its text. Carriage returns count
// as blanks, which lets files with CRLF endings parse alike. No empty word is ever returned, so
// parse may call front() on the first one.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    std::size_t stop = at;
    while (stop < line.size() && line[stop] != ' ' && line[stop] != '\t' && line[stop] != '\r') ++stop;
    if (stop > at) words.push_back(line.substr(at, stop - at));
    at = stop;
  }
  return words;
}

std::optional<std::int64_t> number_of(std::string_view word) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be digits: "12x", "-3" and a number too large for 64 bits all give
  // nullopt.
  if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

[[noreturn]] void fail(int line, const std::string& what) {
  throw RecordingError("line " + std::to_string(line) + ": " + what);
}

std::int64_t number_or_fail(std::string_view word, int line) {
  const std::optional<std::int64_t> value = number_of(word);
  if (!value) fail(line, "\"" + std::string(word) + "\" is not a frame count");
  return *value;
}

}  // namespace

std::string ButtonRecording::to_text() const {
  std::ostringstream out;
  for (const auto& [key, value] : settings) out << "setting " << key << ' ' << value << '\n';
  if (!saves.empty()) out << "saves " << saves.generic_string() << '\n';
  for (const ButtonPress& press : presses) {
    out << press.frame << ' ' << press.button;
    // A hold of one frame is left out because parse defaults to it: frame 120 gives "120 START",
    // while six frames from 480 give "480 DOWN 6".
    if (press.held != 1) out << ' ' << press.held;
    out << '\n';
  }
  out << "end " << end_frame << '\n';
  return out.str();
}

ButtonRecording ButtonRecording::parse(std::string_view text) {
  ButtonRecording recording;
  bool ended = false;
  int line_number = 0;
  std::int64_t last_end = 0;  // the first frame after the latest press
  std::map<std::string, std::int64_t> released;  // per button, the frame it is up again
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t stop = text.find('\n', at);
    if (stop == std::string_view::npos) stop = text.size();
    const std::string_view line = text.substr(at, stop - at);
    at = stop + 1;
    ++line_number;
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty() || words[0].front() == '#') continue;
    // Blank lines and comments may still follow the end; a second end line is caught here.
    if (ended) fail(line_number, "nothing may follow the end line");

    if (words[0] == "setting") {
      if (words.size() != 3) fail(line_number, "a setting line is \"setting <key> <value>\"");
      recording.settings.emplace_back(std::string(words[1]), std::string(words[2]));
      continue;
    }
    if (words[0] == "saves") {
      if (words.size() != 2) fail(line_number, "a saves line is \"saves <folder>\"");
      recording.saves = std::string(words[1]);
      continue;
    }
    if (words[0] == "end") {
      if (words.size() != 2) fail(line_number, "an end line is \"end <frame>\"");
      recording.end_frame = number_or_fail(words[1], line_number);
      // Equality passes: after "480 DOWN 6" last_end is 486, so "end 486" is accepted and "end
      // 485" is not.
      if (recording.end_frame < last_end) fail(line_number, "the end comes before the last press is released");
      ended = true;
      continue;
    }
    if (words.size() < 2 || words.size() > 3)
      fail(line_number, "a press line is \"<frame> <BUTTON> [<frames held>]\"");
    ButtonPress press;
    press.frame = number_or_fail(words[0], line_number);
    press.button = std::string(words[1]);
    if (!engine::button_index(press.button)) fail(line_number, "unknown button \"" + press.button + "\"");
    if (words.size() == 3) press.held = number_or_fail(words[2], line_number);
    if (press.held < 1) fail(line_number, "a press is held for one frame at least");
    if (!recording.presses.empty() && press.frame < recording.presses.back().frame)
      fail(line_number, "frame " + std::to_string(press.frame) + " comes before the press above it");
    // A button not seen before starts at 0, so its first press passes at any frame. After "480
    // DOWN 6" the next DOWN may come at 486, not at 485.
    std::int64_t& free_from = released[press.button];
    if (press.frame < free_from) fail(line_number, press.button + " is pressed again before it is released");
    free_from = press.frame + press.held;
    // An earlier hold can outlast a later press: "100 UP 50" then "120 START" keeps 150, not 121.
    last_end = std::max(last_end, press.frame + press.held);
    recording.presses.push_back(std::move(press));
  }
  if (!ended) fail(line_number, "the recording has no end line");
  return recording;
}

ButtonRecording ButtonRecording::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordingError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    ButtonRecording recording = parse(text.str());
    if (!recording.saves.empty()) recording.saves = path.parent_path() / recording.saves;
    return recording;
  } catch (const RecordingError& error) {
    throw RecordingError(path.string() + ", " + error.what());
  }
}

void ButtonRecording::save(const std::filesystem::path& path) const {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << to_text();
    if (!out) throw RecordingError(temporary.string() + ": cannot be written");
  }
  // The block above has closed the stream by now, so the complete text is on its way to the file
  // before the rename. If writing throws, the old recording stays untouched.
  std::filesystem::rename(temporary, path);
}

void prepare_play_folder(const ButtonRecording& recording) {
  constexpr std::uint32_t kReplayCosmeticSeed = 20260217;
  seed_cosmetic_random(kReplayCosmeticSeed);
  const std::filesystem::path file = std::filesystem::path("saves") / "config.ini";
  std::filesystem::create_directories("saves");
  if (!recording.saves.empty()) {
    if (!std::filesystem::is_directory(recording.saves))
      throw RecordingError(recording.saves.string() + ": no such folder of saves");
    // Copied before the settings are merged, since the folder may bring its own config.ini, which
    // would otherwise overwrite them. It must hold plain files only: copy_file throws on a
    // subfolder.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(recording.saves))
      std::filesystem::copy_file(entry.path(), std::filesystem::path("saves") / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<std::string> lines;
  if (std::ifstream in(file); in)
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const auto& [key, value] : recording.settings) {
    const std::string entry = key + "=" + value;
    // The "=" is part of the match, so a key does not hit a longer one that begins with it. Only
    // the first matching line is replaced; an unknown key is appended.
    const auto same_key = [&key](const std::string& line) { return line.rfind(key + "=", 0) == 0; };
    if (auto it = std::ranges::find_if(lines, same_key); it != lines.end())
      *it = entry;
    else
      lines.push_back(entry);
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  if (!out) throw RecordingError(file.string() + ": cannot be written");
}

}  // namespace qv::test
