#pragma once
// A date edit bound to a field: masked input "dd/mm/yyyy", the date only (a time of day in
// the field is not shown, a typed date is stored at 00:00:00), nothing typed is null. It
// enters, edits and exits as DbEdit does.

#include "ui/dbedit.h"

namespace balanco {

class DbDateEdit : public DbEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(const QString& name, QWidget* parent = nullptr);

protected:
    QString textOf(const Field& field, bool forTyping) const override;
    Value valueOf(const QString& text, const Field& field) const override;
};

} // namespace balanco
