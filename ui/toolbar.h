#pragma once
// The white tool-bar band at the top of every screen, its flat buttons and dividers.
//
//   Panel_ToolBar      white band, 37 px high, across the top of the window
//     Panel_TopToolBar   white spacer, 5 px
//     ToolBar1           the row of buttons, 30 px, buttons 26 px high
//       Panel_Separator_1  1 px white gap before the first button
//     Bevel_Panel        3 px line along the lower edge

#include <QIcon>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;

namespace balanco {

// A flat tool-bar button: navy bold caption whose '&' letter works with Alt, hint as tool tip,
// an optional picture above the caption. It never takes the focus, so clicking it leaves the
// focus in the field being typed in.
class ToolButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 26;

    ToolButton(const QString& name, const QString& caption, const QString& hint = {},
               QWidget* parent = nullptr);

    void setPicture(const QIcon& picture);
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
};

// The etched vertical line between groups of tool-bar buttons.
class ToolBarDivider : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ToolBarBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 37;
    static constexpr int kTopSpacerHeight = 5;
    static constexpr int kToolBarHeight = 30;
    static constexpr int kBevelHeight = 3;

    explicit ToolBarBand(QWidget* parent = nullptr);

    // Appends a button (or a divider) after the ones already there.
    ToolButton* addButton(const QString& name, const QString& caption, const QString& hint = {});
    ToolBarDivider* addDivider(const QString& name = {});

    ToolButton* button(const QString& name) const;
    QWidget* toolBar() const { return m_toolBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void appendToRow(QWidget* widget);

    QWidget* m_topSpacer;
    QWidget* m_toolBar;
    QHBoxLayout* m_row;
    QWidget* m_bevel;
};

} // namespace balanco
