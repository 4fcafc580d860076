#pragma once
// Pictures of the product as a user sees it, taken through the host's own windows: the count
// list, the count detail with its items, the item entry and the error dialog. They illustrate
// the README and can be made again after any change (scripts/pictures).

#include <QImage>
#include <QString>

class HostWindow;
class QWidget;

// The window with a caption bar drawn above it: the offscreen platform draws no frame.
QImage windowPicture(QWidget* window);

// The visible top-level window of that object name, or nullptr.
QWidget* visibleWindow(const QString& objectName);

// Opens the count list, walks through the screens as a user would and writes one PNG per
// screen into `folder`; returns the program's exit status.
int takePictures(HostWindow& window, const QString& folder);
