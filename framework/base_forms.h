#pragma once
// The plain window bases: TF_Global_Form5 fixes the look of a screen (the white tool-bar band
// at the top, fixed size); TF_Single_Form5 adds the exit button B_Sair, Escape through the
// menu item Sair1, and the Enter-key rule (Enter moves to the next field; grids and
// multi-line editors keep it).

#include "framework/form_window.h"

namespace balanco {
class PopupMenu;
class PopupMenuItem;
class ToolButton;
} // namespace balanco

class TF_Global_Form5 : public balanco::FormWindow {
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 398;
    static constexpr int kDesignedHeight = 210;

    explicit TF_Global_Form5(QWidget* parent = nullptr);
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    balanco::ToolButton* B_Sair;
    balanco::PopupMenu* PopupMenu3;
    balanco::PopupMenuItem* Sair1;  // Escape: clicks B_Sair

public slots:
    // Closes the screen.
    virtual void B_SairClick();
};
