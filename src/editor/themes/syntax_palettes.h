#pragma once
// The syntax-highlighting colours of event scripts: one set for plain event
// scripts and one for code-flavoured scripts, each in a light and a dark
// variant. Every call builds a new set.

#include <QColor>
#include <QString>

namespace qv {

struct EventSyntaxHighlightingPalette {
  QColor line_number_color;
  QColor func_color;
  QColor comment_color;
  QColor error_underline_color;
  QColor text_color;
  QColor special_text_color;
  QColor special_func_color;
};

// Hexadecimal colour texts.
struct PythonSyntaxHighlightingPalette {
  QString keyword;
  QString alt_keyword;
  QString brace;
  QString deffunc;
  QString defclass;
  QString string;
  QString string2;
  QString comment;
  QString numbers;
  QString command;
  QString flag;
};

EventSyntaxHighlightingPalette light_event_syntax();
EventSyntaxHighlightingPalette dark_event_syntax();
PythonSyntaxHighlightingPalette light_python_syntax();
PythonSyntaxHighlightingPalette dark_python_syntax();

}  // namespace qv
