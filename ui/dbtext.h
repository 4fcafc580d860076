#pragma once
// A read-only text showing a field of the current record with its display format, in navy
// bold as the screens show data. A text longer than the control ends in "…"; a number that
// does not fit shows "###" (fittedText); text() keeps the whole text.

#include <QLabel>
#include <functional>

namespace balanco {

class DataSource;
class Field;
class FieldLink;

class DbText : public QLabel {
    Q_OBJECT
public:
    explicit DbText(const QString& name, QWidget* parent = nullptr);

    void bind(DataSource* dataSource, const QString& fieldName);
    DataSource* dataSource() const;
    QString dataField() const;
    Field* field() const;
    // The text as the control shows it in its present width.
    QString shownText() const;

    // Turns the field's display text into the text shown (a translated screen shows fixed
    // texts such as states in its language); none by default.
    using DisplayFilter = std::function<QString(const QString&)>;
    void setDisplayFilter(DisplayFilter filter);
    bool hasDisplayFilter() const { return bool(m_filter); }

    // The display format of this text, over the field's own (which goes with the query each
    // time it opens); empty: the field's.
    void setDisplayFormat(const QString& format);
    const QString& displayFormat() const { return m_displayFormat; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QRect textRoom() const;

    FieldLink* m_link;
    DisplayFilter m_filter;
    QString m_displayFormat;
};

} // namespace balanco
