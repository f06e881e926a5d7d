#pragma once
// The text box styles by nid that dialog uses; a new table holds only the
// built-in styles.
//
// The game object holds one and never implements it; the controller
// factory makes it. The stand-in below answers the neutral value until the
// subsystem supplies its own.

#include <string>

#include "utilities/value.h"

namespace qv {

class SpeakStyleTable {
 public:
  virtual ~SpeakStyleTable() = default;
  // Style nid to saved style, for the styles set during play.
  virtual Value save() const = 0;
  // Sets each saved style over the built-in ones; the stand-in keeps none.
  virtual void restore(const Value& /*saved*/) {}
  // The saved form of the style of that nid, or nothing.
  virtual Value saved_style(const std::string& /*nid*/) const { return Value(); }
  // Stores a style given by its saved fields under the name, merged over a
  // style already there.
  virtual void define_saved(const std::string& /*nid*/, const Value& /*fields*/) {}
};

class BuiltInSpeakStyles final : public SpeakStyleTable {
 public:
  Value save() const override { return Value::dict(); }
};

}  // namespace qv
