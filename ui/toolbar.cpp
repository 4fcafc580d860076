/*
 * Builds the white tool-bar band from three children placed by hand in resizeEvent: a top spacer,
 * a row panel whose horizontal layout holds buttons and dividers, and a bevel line laid over the
 * bottom. Buttons and dividers are inserted before a trailing stretch, so they pack to the left in
 * the order added. ToolButton sizes itself from its caption and clicks at once on its Alt
 * shortcut, while ToolBarDivider and BevelLine paint etched lines from the shared bevel colours.
 */
#include "ui/toolbar.h"

#include "ui/style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcutEvent>

namespace balanco {

namespace {

constexpr int kMinimumButtonWidth = 50;
constexpr int kCaptionPadding = 16;
constexpr int kDividerWidth = 8;

QWidget* whitePanel(const QString& name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // Auto-fill paints the palette's Window colour, here the band white, behind the panel.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, style::bandWhite);
    panel->setPalette(palette);
    return panel;
}

// The lowered line along the band's lower edge.
class BevelLine : public QWidget {
public:
    explicit BevelLine(QWidget* parent) : QWidget(parent) { setObjectName("Bevel_Panel"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Shadow on the second-to-last row, highlight on the last; the top row of the 3 px line is
        // left unpainted, so what lies beneath shows through.
        const int bottom = height() - 1;
        painter.setPen(style::bevelShadow);
        painter.drawLine(0, bottom - 1, width() - 1, bottom - 1);
        painter.setPen(style::bevelHighlight);
        painter.drawLine(0, bottom, width() - 1, bottom);
    }
};

} // namespace

ToolButton::ToolButton(const QString& name, const QString& caption, const QString& hint,
                       QWidget* parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setText(caption);  // also makes Alt + the '&' letter a shortcut of the button
    setToolTip(hint);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFixedHeight(kHeight);
    style::makeNavy(this);
}

void ToolButton::setPicture(const QIcon& picture)
{
    setIcon(picture);
    setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
}

QSize ToolButton::sizeHint() const
{
    // The '&' that marks the shortcut letter is not drawn, so it is removed before measuring:
    // "&Sair" is measured as "Sair".
    const int captionWidth = fontMetrics().horizontalAdvance(QString(text()).remove('&'));
    // A caption 40 px wide gives 56 px; one 20 px wide gives the 50 px minimum.
    return {qMax(kMinimumButtonWidth, captionWidth + kCaptionPadding), kHeight};
}

bool ToolButton::event(QEvent* event)
{
    // Alt + letter clicks at once, as a click with the mouse does (Qt would animate the
    // click and run it a moment later, after the key has been handled).
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QToolButton::event(event);
}

ToolBarDivider::ToolBarDivider(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(kDividerWidth);
}

void ToolBarDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With the fixed 8 px width, x is 3, so the shadow and highlight lines sit at 3 and 4, around
    // the centre; the 3 px margin keeps both ends short of the edges.
    const int x = width() / 2 - 1;
    const int margin = 3;
    painter.setPen(style::bevelShadow);
    painter.drawLine(x, margin, x, height() - 1 - margin);
    painter.setPen(style::bevelHighlight);
    painter.drawLine(x + 1, margin, x + 1, height() - 1 - margin);
}

ToolBarBand::ToolBarBand(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("Panel_ToolBar");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, style::bandWhite);
    setPalette(palette);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_topSpacer = whitePanel("Panel_TopToolBar", this);
    m_toolBar = whitePanel("ToolBar1", this);
    m_row = new QHBoxLayout(m_toolBar);
    // (30 - 26) / 2 gives 2 px above and below each button.
    const int buttonMargin = (kToolBarHeight - ToolButton::kHeight) / 2;
    m_row->setContentsMargins(0, buttonMargin, 0, buttonMargin);
    m_row->setSpacing(0);
    QWidget* separator = whitePanel("Panel_Separator_1", m_toolBar);
    separator->setFixedWidth(1);
    m_row->addWidget(separator);
    // The stretch must stay the last item: appendToRow inserts at its index, which holds the
    // buttons to the left.
    m_row->addStretch(1);
    m_bevel = new BevelLine(this);
}

ToolButton* ToolBarBand::addButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new ToolButton(name, caption, hint, m_toolBar);
    appendToRow(button);
    return button;
}

ToolBarDivider* ToolBarBand::addDivider(const QString& name)
{
    auto* divider = new ToolBarDivider(m_toolBar);
    divider->setObjectName(name);
    appendToRow(divider);
    return divider;
}

ToolButton* ToolBarBand::button(const QString& name) const
{
    // Searches only direct children of the row panel and returns null when no button has that
    // name.
    return m_toolBar->findChild<ToolButton*>(name, Qt::FindDirectChildrenOnly);
}

void ToolBarBand::appendToRow(QWidget* widget)
{
    // count() - 1 is the index of the stretch, so inserting there places the widget after the
    // others and keeps the stretch last.
    m_row->insertWidget(m_row->count() - 1, widget);  // before the closing stretch
}

void ToolBarBand::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bevel lies over the last pixel of the tool bar, as in the classic band.
    m_topSpacer->setGeometry(0, 0, width(), kTopSpacerHeight);
    m_toolBar->setGeometry(0, kTopSpacerHeight, width(), kToolBarHeight);
    // With the 37 px band, the tool bar spans y 5 to 34 and the bevel y 34 to 36, overlapping the
    // tool bar's last row.
    m_bevel->setGeometry(0, height() - kBevelHeight, width(), kBevelHeight);
    // Raising keeps the bevel above the tool-bar panel it overlaps.
    m_bevel->raise();
}

} // namespace balanco
