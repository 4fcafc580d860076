#pragma once
// A group of radio buttons laid out in columns, read and set by index, as the classic radio
// group is: one item always chosen once an index is set, a signal when the choice changes
// (by the user or by the code).

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

namespace balanco {

class RadioGroup : public QWidget {
    Q_OBJECT
public:
    RadioGroup(const QString& name, const QStringList& items, int columns, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;
    int count() const;

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup* m_group;
};

} // namespace balanco
