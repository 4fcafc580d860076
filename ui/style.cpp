/*
 * Derives every module font from the platform's general font, set to 8 points with a sans hint;
 * bold and grid fonts start from it. Two helpers set fonts and text colours on widgets through
 * their palettes.
 */
#include "ui/style.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace balanco::style {

namespace {
constexpr int kModulePointSize = 8;
}

QFont moduleFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kModulePointSize);
    return font;
}

QFont boldFont()
{
    QFont font = moduleFont();
    font.setBold(true);
    return font;
}

QFont gridFont()
{
    QFont font = moduleFont();
    font.setStretch(QFont::Condensed);
    return font;
}

void applyModuleLook(QWidget* window)
{
    window->setFont(moduleFont());
    QPalette palette = window->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    window->setPalette(palette);
}

void makeNavy(QWidget* widget, bool bold)
{
    QPalette palette = widget->palette();
    // Disabled texts keep the platform's grey.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        // WindowText covers labels, Text covers edits and ButtonText covers buttons, so one call
        // suits each kind of widget.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, navy);
    }
    widget->setPalette(palette);
    widget->setFont(bold ? boldFont() : moduleFont());
}

} // namespace balanco::style
