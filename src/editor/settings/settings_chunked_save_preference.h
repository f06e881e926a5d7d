#pragma once
// The editor's "save_chunks" preference as the data layer's question, handed
// to the resource writer when the editor saves a project.

#include "data/serialization/chunked_save_preference.h"
#include "editor/settings/main_settings_controller.h"

namespace qv {

class SettingsChunkedSavePreference final : public ChunkedSavePreference {
 public:
  explicit SettingsChunkedSavePreference(const MainSettingsController& settings) : settings_(settings) {}
  bool save_chunks() const override { return settings_.get_save_chunks_preference(); }

 private:
  const MainSettingsController& settings_;
};

}  // namespace qv
