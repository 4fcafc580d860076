#pragma once
// TF_PesquisaGlobal2: the lookup that takes its statement as text and searches by a column,
// an operator and a value that the user chooses.
//
//   const Value code = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);  // null: nothing chosen

#include "lookup/wrapped_lookup_dialog.h"

class QPushButton;

class TF_PesquisaGlobal2 : public balanco::WrappedLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // `SQL`: a complete SELECT without markers or parameters. `ResultField`: the 1-based
    // column returned. `DefaultField`, `DefaultOperator`: the 1-based column and operator
    // chosen at first. `Style`: whether the search panel shows.
    balanco::Value Open(const QString& SQL, qint32 ResultField, qint32 DefaultField, qint32 DefaultOperator,
                        pgStyle Style);

    QPushButton* B_Pesquisa;
};
