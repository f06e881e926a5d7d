/*
 * Composes an event failure's full text once, up front, so that `what()` only hands out a stored
 * string. Each constructor ends in `set_default_message`, which settles the message and has
 * `compose` rebuild the text from the frames, the kind's name and the cause. A derived kind
 * repeats that call from its own constructor.
 */
#include "events/event_error.h"

#include <fmt/format.h>

#include "utilities/script_error.h"

namespace qv {
namespace {

std::string stripped(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last + 1 - first));
}

// Rethrowing is how the stored exception's type is recovered; nothing escapes, and a null cause
// gives an empty string.
std::string cause_text(const std::exception_ptr& cause) {
  if (!cause) return {};
  try {
    std::rethrow_exception(cause);
  } catch (const ScriptError& failure) {
    return failure.traceback().empty() ? failure.text() : failure.traceback();
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace

EventError::EventError(std::string what, std::vector<Frame> frames, std::exception_ptr original_exception)
    : given_what_(std::move(what)), frames_(std::move(frames)), original_exception_(std::move(original_exception)) {
  // `kind_name()` still resolves to EventError here, so a derived kind must compose again.
  set_default_message("generic event error");
}

EventError::EventError(std::string_view event_name, int line_num, std::string_view line, std::string what,
                       std::exception_ptr original_exception)
    : EventError(std::move(what), {Frame{std::string(event_name), line_num, std::string(line)}},
                 std::move(original_exception)) {}

void EventError::set_default_message(std::string_view default_what) {
  // `given_what_` stays untouched, so a later call can still replace an earlier default.
  what_ = given_what_.empty() ? std::string(default_what) : given_what_;
  compose();
}

void EventError::compose() {
  text_.clear();
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& frame = frames_[i];
    // With frames A and B, A reads "From event" and B, the innermost, "Event".
    const bool last = i + 1 == frames_.size();
    text_ += fmt::format("\n    {} \"{}\", Line {}:\n        {}", last ? "Event" : "From event", frame.event_name,
                         frame.line_num, stripped(frame.line));
  }
  text_ += fmt::format("\n    {}: {}", kind_name(), what_);
  if (const std::string cause = cause_text(original_exception_); !cause.empty()) text_ += "\n\n" + cause;
}

}  // namespace qv
