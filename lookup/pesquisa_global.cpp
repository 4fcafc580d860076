/*
 * A single-choice lookup whose query is filtered by a search pattern bound to the WordSearch
 * parameter and sorted by clicking a column title. Each show made by the program runs FormShow,
 * which shows or hides the search panel, binds the pattern when searching is on, and reopens the
 * query. B_PesquisaClick binds the pattern again and reopens the query. Open goes through
 * showAndPick and keeps every column of the confirmed row for GetResults. OrdenaPorColuna rewrites
 * the grid's statement to sort by the clicked column, switching the direction, and puts the old
 * statement back if the database rejects the new one.
 */
#include "lookup/pesquisa_global.h"

#include "framework/clause_markers.h"
#include "lookup/search_text.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/hourglass.h"
#include "ui/popupmenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace balanco;

namespace {

const QString SearchParam = QStringLiteral("WordSearch");

// The statement's text as one string, every line followed by a line break.
QString textWithLineBreaks(const SqlLines& sql)
{
    QString text;
    for (const QString& line : sql.lines())
        text += line + QLatin1Char('\n');
    return text;
}

// The characters from `from` up to, not including, `to`; empty when the range is empty.
QString copyRange(const QString& text, qsizetype from, qsizetype to)
{
    return to > from ? text.mid(from, to - from) : QString();
}

// The statement of OrdenaPorColuna sorted by `fieldName`. The clauses are found by a plain
// search for "where" and "order by" in the text (any letter case), wherever they stand.
QString sortedStatement(const QString& oldText, const QString& fieldName)
{
    const QString lower = lookup::lowerAsciiOnly(oldText);
    const QLatin1String whereWord("where");
    const QLatin1String orderByWords("order by");
    const qsizetype where = lower.indexOf(whereWord);
    const qsizetype orderBy = lower.indexOf(orderByWords);
    // Each keyword is followed by one separating character; the text ends in a line break.
    const qsizetype afterWhere = where + whereWord.size() + 1;
    const qsizetype afterOrderBy = orderBy + orderByWords.size() + 1;
    // textWithLineBreaks ends every line with a break, so the copied ranges stop before the last
    // one.
    const qsizetype beforeFinalBreak = oldText.size() - 1;

    // When there is neither a where nor an order by, the head is the whole text without its final
    // break.
    QString head = oldText.left(beforeFinalBreak);
    QString filter;
    QString order;
    if (where >= 0) {
        head = oldText.left(where);
        // The condition runs up to "order by" when there is one, otherwise up to the final break.
        filter = copyRange(oldText, afterWhere, orderBy >= 0 ? orderBy : beforeFinalBreak);
    } else if (orderBy >= 0) {
        head = oldText.left(orderBy);
    }
    if (orderBy >= 0)
        order = copyRange(oldText, afterOrderBy, beforeFinalBreak);

    QString text = head;
    const QString condition = lookup::trimBlanksAndControls(filter);
    // A blank condition leaves the where clause out entirely.
    if (!condition.isEmpty())
        text += QStringLiteral(" where ") + condition;

    const QString column = clauses::quotedColumn(fieldName);
    // The direction switches: if the old text sorted this column with the ascending marker, the
    // new clause gets the descending marker. Anything else gives ascending, including no order
    // clause or a sort by another column.
    const bool wasAscending = oldText.contains(QStringLiteral(" order by ") + column + clauses::AscendingMarker);
    if (order != column)
        text += QStringLiteral(" order by ") + column
              + (wasAscending ? clauses::DescendingMarker : clauses::AscendingMarker);
    return text;
}

void setStatement(balanco::Query& query, const QStringList& lines, const QList<Param>& params)
{
    query.sql().setLines(lines);
    // Only the saved parameters that the new statement still declares are set again, with their
    // former types and values.
    for (const Param& kept : params) {
        if (query.findParam(kept.name))
            query.setParam(kept.name, kept.type, kept.value);
    }
}

void reopen(balanco::Query& query)
{
    query.close();
    query.open();
}

} // namespace

void OrdenaPorColuna(DataGrid* grid, const QString& fieldName)
{
    // The hourglass shows for the whole rewrite and reopen, including the restore after a failure.
    const HourglassGuard hourglass;
    balanco::Query* query = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    // A grid with no data source, or a source with no data set, is left unsorted.
    if (!query)
        return;

    const QStringList oldLines = query->sql().lines();
    // The parameters are saved before the text is replaced, so they can be applied to the new
    // statement and, on failure, to the old one.
    const QList<Param> params = query->params();
    setStatement(*query, {sortedStatement(textWithLineBreaks(query->sql()), fieldName)}, params);
    try {
        reopen(*query);
    } catch (const Error&) {
        Dialogs::message(QStringLiteral("Erro no filtro!"), {}, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        // The old lines and parameters are restored and reopened, so the grid goes back to its
        // former rows before Abort ends the click's action.
        setStatement(*query, oldLines, params);
        reopen(*query);
        throw Abort();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupDialog(QStringLiteral("F_PesquisaGlobal"), QSize(426, 336), parent)
{
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch(1);
    auto* word = new QHBoxLayout;
    word->addWidget(Word_Search, 1);
    word->addWidget(B_Pesquisa);
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 6, 6, 6);
    panel->addLayout(modes);
    panel->addLayout(word);

    // F3, Enter and Esc act while the grid has the focus; Enter in the search panel searches.
    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), Qt::Key_F3, B_Pesquisa);
    addConfirmItems(PopupMenu1, QStringLiteral("OK"), QStringLiteral("Cancela"));
    attachMenuOnShow(PopupMenu1, DBGrid1);
    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), Qt::Key_Return, B_Pesquisa);
    attachMenuOnShow(PopupMenu2, Panel1);

    connect(B_Pesquisa, &QAbstractButton::clicked, this, guarded(this, &TF_PesquisaGlobal::B_PesquisaClick));
    connect(DBGrid1, &DataGrid::titleClicked, this, guarded(this, &TF_PesquisaGlobal::DBGrid1TitleClick));
}

Value TF_PesquisaGlobal::Open()
{
    const std::optional<Pick> pick = showAndPick(ResultField);
    if (!pick)
        return {};
    Results = pick->values;
    return pick->result;
}

Value TF_PesquisaGlobal::GetResults(qint32 index) const
{
    // The index is 1-based within the last confirmed row; for example, with 3 columns index 3
    // reads the last one and index 4 throws. A cancelled Open leaves the previous row's values in
    // place.
    if (index < 1 || index > Results.size())
        throw Error(QStringLiteral("Resultado %1 fora da linha escolhida (%2 colunas).").arg(index).arg(Results.size()));
    return Results.at(index - 1);
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    LookupDialog::showEvent(event);
    // Only shows made by the program run FormShow, so restoring a minimized window neither clears
    // the search nor reopens the query.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The pattern is bound before the reopen below; with WordSearch off, the parameter keeps
        // whatever value it already had.
        bindSearchPattern();
    } else {
        DBGrid1->setFocus();
    }
    reopen(*Query);
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    bindSearchPattern();
    reopen(*Query);
    // Focus goes back to the grid, where PopupMenu1's F3, Enter and Esc act.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(const QString& fieldName)
{
    OrdenaPorColuna(DBGrid1, fieldName);
}

QString TF_PesquisaGlobal::searchPattern() const
{
    // Example: " abc " gives "ABC%" under "Iniciado por", "%ABC" under "Finalizado por" and
    // "%ABC%" under "Conteúdo". An empty word gives "%" or "%%".
    const QString word = UpperAsciiOnly(lookup::trimBlanksAndControls(Word_Search->text()));
    const QString percent = QStringLiteral("%");
    if (RadioButton2->isChecked())
        return word + percent;
    if (RadioButton3->isChecked())
        return percent + word;
    return percent + word + percent;
}

void TF_PesquisaGlobal::bindSearchPattern()
{
    Query->setParamAsString(SearchParam, searchPattern());
}
