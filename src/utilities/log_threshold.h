#pragma once
// The lowest level the installed log sink keeps. A line below it is dropped
// by whatever receives it, so code that builds costly log lines on a hot
// path (an entry per action, a line per event command) asks first and
// skips the formatting:
//
//   if (log_wanted(LogLevel::Debug)) QV_DEBUG("...", expensive());
//
// Installing a sink (set_log_sink) resets the threshold: Debug for a sink,
// which sees every line; Warning for the standard error fallback. The code
// that installed a sink with levels of its own narrows it afterwards.

#include "utilities/logging.h"

namespace qv {

void set_log_threshold(LogLevel lowest_kept);

// False for a level below the threshold, and for Warning and below while
// the log is muted (set_log_muted).
bool log_wanted(LogLevel level);

}  // namespace qv
