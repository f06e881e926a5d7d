#pragma once
// A recorded play: the logical buttons pressed, frame by frame, from the
// program's first frame on, and the settings the play needs. Its text form
// is one line per entry:
//
//   # a comment
//   setting random_seed 20260217     a setting, by its settings-file key
//   saves chapter_one_saves          the saves the play starts with: a
//                                    folder beside the recording
//   120 START                        START goes down on frame 120, up on 121
//   480 DOWN 6                       DOWN held for 6 frames (480 to 485)
//   end 9000                         the last frame of the play
//
// Frames count the frame loop's event polls from 0. Presses are listed in
// frame order and each ends before the end line's frame.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::test {

struct ButtonPress {
  std::int64_t frame = 0;
  std::string button;  // "SELECT", "UP" ... (engine/platform/buttons.h)
  std::int64_t held = 1;

  bool operator==(const ButtonPress&) const = default;
};

// A recording that cannot be read: the message names the line.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ButtonRecording {
  std::vector<std::pair<std::string, std::string>> settings;
  // The folder of saves, as written; load() makes it a path from the
  // working directory.
  std::filesystem::path saves;
  std::vector<ButtonPress> presses;
  std::int64_t end_frame = 0;

  std::string to_text() const;
  // Throws RecordingError naming the line of the first fault: an unknown
  // button, a press out of frame order, a button pressed again while held,
  // a hold below one frame, a press running past the end, a missing or repeated end line, an unreadable
  // number or a line of no known kind.
  static ButtonRecording parse(std::string_view text);
  // parse of the file's text; the message also names the file.
  static ButtonRecording load(const std::filesystem::path& path);
  // Writes the text through a temporary sibling renamed over the path.
  void save(const std::filesystem::path& path) const;

  bool operator==(const ButtonRecording&) const = default;
};

// Makes the working directory ready for the play before the program
// starts: copies the recording's saves into "saves" and writes its
// settings into the settings file ("saves/config.ini"), keeping the file's
// other lines; seeds the generator of decorations with a fixed number, so
// that rain, smoke, text jitter and blinks draw alike in every replay of
// the recording, headless or in a window.
void prepare_play_folder(const ButtonRecording& recording);

}  // namespace qv::test
