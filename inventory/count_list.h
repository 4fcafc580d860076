#pragma once
// The list of stocktaking counts that the host opens.

#include <QWidget>

class TF_Contagem_Balanco : public QWidget {
    Q_OBJECT
public:
    explicit TF_Contagem_Balanco(QWidget* parent = nullptr);
};

// The count list created by the most recent opening of the feature.
extern TF_Contagem_Balanco* F_Contagem_Balanco;
