/*
 * Lays out radio buttons in a grid that fills column by column. Each button is registered in a
 * QButtonGroup with its item position as id, so the index that is read, set and signalled is that
 * id. A signal fires only when a button becomes checked.
 */
#include "ui/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace balanco {

RadioGroup::RadioGroup(const QString& name, const QStringList& items, int columns, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    // Rows are the item count divided by columns, rounded up. Example: 7 items in 3 columns give 3
    // rows, with items 0-2 in column 0, 3-5 in column 1 and 6 in column 2.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / qMax(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        button->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        m_group->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // idToggled fires for both the button turned off and the one turned on, so filtering on
        // checked gives one signal per change.
        if (checked)
            emit itemIndexChanged(id);
    });
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index with no button is ignored.
    if (QAbstractButton* chosen = m_group->button(index))
        chosen->setChecked(true);
}

QRadioButton* RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

int RadioGroup::count() const
{
    return static_cast<int>(m_group->buttons().size());
}

} // namespace balanco
