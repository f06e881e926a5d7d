#pragma once
// The program's start: logging, the project folder of the working
// directory, its loading, the window and the frame loop; and the console
// report of an error that nothing else handled.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/types.h"

namespace qv::startup {

// The whole program start, in order: the settings are read, logging starts
// (a failure ends the program without a window), "saves" is made when
// missing, and find_and_run_project runs inside the start-up error
// handler. Answers the exit status when the program ends without
// terminate().
int program_start();

// The same start, then test_play of the first project folder of the
// working directory (the editor's entry, for the quorvane_test_play
// program); a directory without one is reported by the start-up error
// handler.
int test_play_start();
// The entries of the working directory whose names end in ".qvproj" and
// whose base names do not begin with "autosave", in listing order.
std::vector<std::string> project_entries();
// Plays, in listing order, every entry of the working directory whose name
// ends in ".qvproj" and whose base name does not begin with "autosave".
// Closing the window of a stand-alone run ends the process, so in practice
// only the first one is played.
void find_and_run_project();

// Plays the project folder "<name>.qvproj" from the title screen: checks it
// exists ("Could not locate QV project <entry>"), reads its metadata,
// refuses a project with fatal errors, loads the resources and the
// database, opens the window with the game's title, starts the game on
// "title_start" and runs the frame loop.
void main(const std::string& name);

// The editor's test play of "<name>.qvproj": the same checks and loading as
// main, the window opened not stand-alone, then the game started in the
// level "DEBUG" when the database has one, else in its first level, and the
// frame loop run. Returns when the window is closed. A project without
// levels is refused with a message naming it.
void test_play(const std::string& name);
// The level test_play starts: "DEBUG" when the database has it, else the
// first level; nothing without levels.
std::optional<NID> test_play_level();
// The entry's name with every ".qvproj" removed.
std::string project_base_name(std::string_view entry_name);

// Prints the six-line error box, naming the current log file.
void inform_error();

// Reports an error that escaped start-up or the frame loop: logged with its
// traceback; the error box, the version banner and "Main Crash <text>" on
// the console; after half a second the traceback on the error stream, and
// after another half second the box again; then terminate() with the crash
// flag.
void handle_startup_error(const std::exception_ptr& error);

// The banner that every generated source file begins with.
std::string get_codegen_header();

// The event-command wrappers that scripts see as `EC` are made in memory
// at every start from the command table; in a development checkout this
// also writes their text, under the generator's banner, to
// "generated/event_command_wrappers.py" for authors to read. (The hook
// dispatchers are expanded when the engine is compiled.)
void generate_all();

}  // namespace qv::startup
