#pragma once
// The module's look in one place: every screen takes its colours and fonts from here.

#include <QColor>
#include <QFont>

class QWidget;

namespace balanco::style {

// Captions of tool-bar buttons and texts that show data.
inline const QColor navy{0, 0, 128};
// The tool-bar band and the background of read-only panels.
inline const QColor bandWhite{255, 255, 255};
// The two lines of the band's lower edge (a lowered bevel: shadow above highlight).
inline const QColor bevelShadow{160, 160, 160};
inline const QColor bevelHighlight{255, 255, 255};
// Background of an edit that is disabled (the platform's button face).
inline const QColor buttonFace{240, 240, 240};

// The platform's sans font at the size of the classic 8-point dialog font.
QFont moduleFont();
// The same font in bold: tool-bar captions and data texts.
QFont boldFont();
// The module's font, condensed: grids fit their titles and cells into the classic column
// widths, which were made for a narrower font than today's sans.
QFont gridFont();

// Gives a window the module's font and black text.
void applyModuleLook(QWidget* window);
// Navy text (bold when asked) on a label, a data text or a button.
void makeNavy(QWidget* widget, bool bold = true);

} // namespace balanco::style
