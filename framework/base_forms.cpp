#include "framework/base_forms.h"

#include "framework/pictures.h"
#include "ui/enterkeyrule.h"
#include "ui/guard.h"
#include "ui/popupmenu.h"
#include "ui/toolbar.h"

using namespace balanco;

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : FormWindow(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    // A single border: the window keeps its designed size.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kDesignedWidth, kDesignedHeight);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Resizable, with the system menu and the minimise button only.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(kDesignedWidth, kDesignedHeight);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    B_Sair = toolBarBand()->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a tela"));
    B_Sair->setPicture(pictures::exit());
    B_Sair->setIconSize(QSize(11, 11));  // picture and caption share the 26-pixel button

    PopupMenu3 = new PopupMenu(QStringLiteral("PopupMenu3"), this);
    // Escape clicks B_Sair, so it runs whatever the button's click runs in a derived screen.
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape, B_Sair);
    PopupMenu3->attachTo(this);

    EnterKeyRule::install(this, EnterKeyRule::Variant::SingleForm);

    connect(B_Sair, &QAbstractButton::clicked, this, guarded(this, &TF_Single_Form5::B_SairClick));
}

void TF_Single_Form5::B_SairClick()
{
    close();
}
