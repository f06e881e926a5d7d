#pragma once
// Helpers for the editor-side tests: the per-user settings folder moved into
// a private temporary folder for the whole program (Qt reads the folder once,
// before the first settings store is opened), and settings names unique to
// each test so no two tests share a file.

#include <QString>

namespace qv::test {

// Points XDG_CONFIG_HOME at a temporary folder removed at exit; call before
// any settings store opens. Idempotent.
void use_private_config_home();

// The private settings folder.
QString private_config_home();

// An application name no other test uses: the current test's name and a
// counter.
QString unique_settings_product();

}  // namespace qv::test
