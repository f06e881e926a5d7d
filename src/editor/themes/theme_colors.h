/*
 * Holds the colour constants from which the theme rows and scroll-bar colours are assembled. A
 * colour given with three numbers is fully opaque, with alpha 255.
 */
#pragma once
// The named colours of the editor's themes, (red, green, blue, alpha).

#include <QColor>

namespace qv::theme_colors {

inline const QColor WHITE{255, 255, 255};
inline const QColor BLACK{0, 0, 0};
inline const QColor RED{255, 0, 0};
inline const QColor GRAY{230, 230, 225};
inline const QColor DARKGRAY{188, 188, 188};
inline const QColor DISABLED{128, 128, 128};

// An alpha of 232 out of 255 is about 91% opaque. The scroll-bar rules drop the alpha, so there
// HIGHLIGHT appears as solid (84, 85, 81).
inline const QColor PRIMARY{53, 53, 53, 232};
inline const QColor SECONDARY{35, 35, 35, 232};
inline const QColor TERTIARY{42, 130, 218, 232};
inline const QColor HIGHLIGHT{84, 85, 81, 232};

// These four equal the four above but are separate constants, so changing PRIMARY leaves
// TRANSPRIMARY, and the theme using it, as it was.
inline const QColor TRANSPRIMARY{53, 53, 53, 232};
inline const QColor TRANSSECONDARY{35, 35, 35, 232};
inline const QColor TRANSTERTIARY{42, 130, 218, 232};
inline const QColor TRANSHIGHLIGHT{84, 85, 81, 232};

inline const QColor DISPRIMARY{54, 57, 63};
inline const QColor DISSECONDARY{47, 49, 54};
inline const QColor DISTERTIARY{78, 82, 92};
inline const QColor DISHIGHLIGHT{32, 34, 37};

inline const QColor BLUEPRIMARY{81, 95, 107, 232};
inline const QColor BLUESECONDARY{69, 66, 89, 232};
inline const QColor BLUETERTIARY{128, 143, 137, 232};
inline const QColor BLUEHIGHLIGHT{248, 248, 240, 232};

inline const QColor SKYPRIMARY{44, 44, 119, 232};
inline const QColor SKYSECONDARY{75, 125, 200, 232};
// At 245 the alpha is about 96%, denser than the other sky colours.
inline const QColor SKYTERTIARY{25, 25, 100, 245};
inline const QColor SKYHIGHLIGHT{100, 175, 255, 232};

inline const QColor PURPLEPRIMARY{50, 50, 100, 232};
inline const QColor PURPLESECONDARY{100, 100, 125, 232};
inline const QColor PURPLETERTIARY{28, 12, 28, 245};
inline const QColor PURPLEHIGHLIGHT{175, 175, 200, 232};

}  // namespace qv::theme_colors
