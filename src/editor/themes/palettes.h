#pragma once
// The seven editor themes as Qt palettes. Each adds the colour of its
// scroll-bar handles, an optional dialog background image, its icon folder
// and its syntax colours, and applies itself to the application: the Fusion
// style, the palette, and a style sheet rebuilt from empty each time.

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

#include "editor/themes/syntax_palettes.h"

class QApplication;

namespace qv {

// The colours a coloured theme gives the palette's roles.
struct ThemeRoles {
  QColor window, window_text, base, alternate_base, tooltip_base, tooltip_text, text, button, button_text,
      bright_text, link, highlight, highlighted_text;
  // WindowText, Text and ButtonText of the disabled group.
  QColor disabled;
};

// The Light theme: the Fusion style's own standard palette.
class QLightPalette : public QPalette {
 public:
  QLightPalette();
  virtual ~QLightPalette() = default;

  virtual void set_stylesheet(QApplication& app) const;
  virtual void set_app(QApplication& app) const;
  virtual std::optional<QString> background_png() const;
  virtual QString icon_dir() const;
  virtual EventSyntaxHighlightingPalette event_syntax_highlighting() const;
  virtual PythonSyntaxHighlightingPalette python_syntax_highlighting() const;

  // The scroll-bar handles' colour.
  QColor highlight_color;

 protected:
  QLightPalette(const ThemeRoles& roles, const QColor& highlight);
  void apply_roles(const ThemeRoles& roles);
  // The Fusion style with this palette, then the style sheet.
  void set_app_with_own_palette(QApplication& app) const;
};

class QDarkPalette : public QLightPalette {
 public:
  QDarkPalette();
  void set_app(QApplication& app) const override;
  QString icon_dir() const override;
  EventSyntaxHighlightingPalette event_syntax_highlighting() const override;
  PythonSyntaxHighlightingPalette python_syntax_highlighting() const override;

 protected:
  // Dark's roles first, then every one of them overwritten.
  QDarkPalette(const ThemeRoles& roles, const QColor& highlight);
};

class QDiscordPalette : public QDarkPalette {
 public:
  QDiscordPalette();
};

class QSiderealPalette : public QDarkPalette {
 public:
  QSiderealPalette();
  std::optional<QString> background_png() const override;
};

class QMistPalette : public QDarkPalette {
 public:
  QMistPalette();
  std::optional<QString> background_png() const override;
};

class QSkyPalette : public QLightPalette {
 public:
  QSkyPalette();
  void set_app(QApplication& app) const override;
  std::optional<QString> background_png() const override;
};

class QPurplePalette : public QLightPalette {
 public:
  QPurplePalette();
  void set_app(QApplication& app) const override;
  std::optional<QString> background_png() const override;
};

}  // namespace qv
