#pragma once
// What the tests of the item entry, the posting rules and the finish share on top of the count
// screens' fixture: the user's keys where the focus is, typing into the item entry, opening
// the item entry inside a count, and reading stock and items as the database holds them.

#include "count_list_fixture.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"

#include <QLineEdit>

namespace counttest {

// A key pressed where the focus is, as the user presses it.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no control has the focus";
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

// Types where the focus is: the text replaces what the edit holds (Tab and Enter select it all).
inline void typeHere(const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << "the focus is not in an edit";
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Makes a window the active one, as the window system does when a modal window over it closes.
inline void activate(QWidget* window)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

inline QString focusName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(none)");
}

class ItemEntryTest : public CountScreenTest {
protected:
    // Opens the count of that number, then the item entry on a new item ("&Adiciona"), and runs
    // `hook` inside the item entry. The item entry and the detail screen are closed afterwards:
    // the new item still shown is not saved.
    void addItemTo(int number, std::function<void()> hook)
    {
        openCount(number, [&] {
            onModal([&](QWidget*) {
                hook();
                closeItemEntryWithoutSaving();
            });
            detail()->b_adiciona->click();
            detail()->B_Sair->click();
        });
    }

    // Opens the count of that number with the item of that material current, then the item
    // entry on it ("&Modifica"), and runs `hook` inside the item entry.
    void modifyItemOf(int number, int material, std::function<void()> hook)
    {
        openCount(number, [&] {
            selectItem(material);
            onModal([&](QWidget*) {
                hook();
                closeItemEntryWithoutSaving();
            });
            detail()->b_modifica->click();
            detail()->B_Sair->click();
        });
    }

    void closeItemEntryWithoutSaving()
    {
        if (!itemEntry()->isVisible())
            return;
        // Anything typed is thrown away.
        const bool asks = items()->isEditing() && (items()->updatesPending() || items()->isModified()
                                                   || items()->state() == Query::State::Insert);
        if (asks)
            dialogs.answer(Answer::No);
        itemEntry()->B_Sair->click();
    }

    // Makes the item of that material (and origin, when given) the current one.
    void selectItem(int material, const QString& origin = {}) const
    {
        Query* q = items();
        for (q->first(); !q->eof(); q->next()) {
            if (q->fieldByName(QStringLiteral("CODIGO_MATERIAL"))->asInteger() == material
                && (origin.isEmpty() || q->fieldByName(QStringLiteral("ORIGEM"))->asString() == origin))
                return;
        }
        ADD_FAILURE() << "no item of material " << material << " " << origin.toStdString();
    }

    // Types a material code in the item entry and leaves it with Enter.
    void enterMaterial(const QString& code) const
    {
        itemEntry()->DBEdit1->setFocus();
        typeHere(code);
        press(Qt::Key_Return);
    }

    QString itemText(const char* field) const { return items()->fieldByName(QLatin1String(field))->asString(); }
    double itemNumber(const char* field) const { return items()->fieldByName(QLatin1String(field))->asFloat(); }

    // Stock of a material in a warehouse at the end of a day ("2026-12-15"), as the database
    // computes it.
    double stock(int material, int warehouse, const QString& day) const
    {
        return scalar(QStringLiteral("select zelta_mat.estoque_atual_almoxarifado(%1, %2, timestamp '%3')")
                          .arg(material)
                          .arg(warehouse)
                          .arg(day))
            .toDouble();
    }

    // The key of the count of that number.
    int countKey(int number) const { return countColumn(number, QStringLiteral("sequencial_balanco")).toInt(); }
};

} // namespace counttest
