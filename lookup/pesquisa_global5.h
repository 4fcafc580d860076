#pragma once
// TF_PesquisaGlobal5: TF_PesquisaGlobal2 with a first sort column, a search that confirms
// by itself when it finds exactly one row, and a ROWID column that is neither shown nor
// offered for searching.

#include "lookup/wrapped_lookup_dialog.h"

namespace balanco {
class ToolButton;
}

class TF_PesquisaGlobal5 : public balanco::WrappedLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // As TF_PesquisaGlobal2::Open; `OrderField` names the column sorted by from the start
    // (none when blank).
    balanco::Value Open(const QString& SQL, qint32 ResultField, qint32 DefaultField, qint32 DefaultOperator,
                        pgStyle Style, const QString& OrderField);

    balanco::ToolButton* B_Localiza;  // enabled while the search field is not empty

protected:
    void fillColumnList(int selected) override;
    void afterSearch() override;
    void focusSearchField() override;
    void layOutColumns() override;
};
