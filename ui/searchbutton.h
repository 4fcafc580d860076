#pragma once
// The small button with a magnifier beside a code field that opens its lookup.

#include <QToolButton>

namespace balanco {

class SearchButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 22;
    static constexpr int kHeight = 21;

    explicit SearchButton(const QString& name, QWidget* parent = nullptr);

    // The magnifier picture, drawn here so that no artwork ships with the module.
    static QIcon magnifier();
};

} // namespace balanco
