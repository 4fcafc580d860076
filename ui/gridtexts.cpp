/*
 * Resolves each grid text identifier to the text shown: the entry of the activated translation
 * language when there is one, otherwise the built-in text. parse splits file content into language
 * sections in file order, loadFile copies one section's table into process-wide state, and reset
 * makes that state inactive again. Both tables are function-local statics, built on first use.
 */
#include "ui/gridtexts.h"

#include "data/errors.h"

#include <QFile>

namespace balanco {

namespace {

const QHash<QString, QString>& builtInTexts()
{
    static const QHash<QString, QString> texts{
        {GridTexts::NoData, QStringLiteral("<Nenhum dado para exibir>")},
        {GridTexts::SortAscending, QStringLiteral("Ordenar crescente")},
        {GridTexts::SortDescending, QStringLiteral("Ordenar decrescente")},
        {GridTexts::ClearSorting, QStringLiteral("Remover ordenação")},
        {GridTexts::Filter, QStringLiteral("Filtrar")},
        {GridTexts::ClearFilter, QStringLiteral("Remover filtro")},
        {GridTexts::ColumnMenu, QStringLiteral("Colunas")},
        {GridTexts::FitColumns, QStringLiteral("Ajustar colunas")},
        {GridTexts::Total, QStringLiteral("Total:")},
    };
    return texts;
}

struct ActiveTexts {
    bool active = false;
    QHash<QString, QString> texts;
};

ActiveTexts& activeTexts()
{
    static ActiveTexts state;
    return state;
}

} // namespace

QString GridTexts::text(const QString& id)
{
    const ActiveTexts& state = activeTexts();
    // An active table without the key falls back to the built-in text, so a partial translation
    // still shows every text; an identifier unknown to both gives an empty string.
    if (state.active) {
        auto found = state.texts.constFind(id);
        if (found != state.texts.constEnd())
            return found.value();
    }
    return builtInTexts().value(id);
}

QList<GridTexts::Language> GridTexts::parse(const QByteArray& content)
{
    QList<Language> languages;
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    // Lines split on '\n' only; trimming also drops the '\r' of CRLF files.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // "[ Español ]" gives the name "Español"; a repeated section name starts a separate
            // language, nothing is merged.
            languages.append(Language{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no '=' (index -1) or an empty key ('=' at 0), and entries that come
        // before the first section.
        if (equals <= 0 || languages.isEmpty())
            continue;
        // Only the first '=' splits, so "Total = Soma = x" stores key "Total" with value "Soma =
        // x"; a repeated key overwrites the earlier one.
        languages.last().texts.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return languages;
}

void GridTexts::loadFile(const QString& path, int position)
{
    QFile file(path);
    // Thrown before the state is touched, so the texts stay as they were.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(path, file.errorString()));
    const QList<Language> languages = parse(file.readAll());
    ActiveTexts& state = activeTexts();
    // A readable file with no section still activates an empty table: every text falls back to the
    // built-in one, yet isActive reports true.
    if (languages.isEmpty()) {
        state.texts.clear();
        state.active = true;
        return;
    }
    // A position beyond the last section picks the last: with 3 languages, position 5 uses index
    // 2.
    state.texts = languages.at(qMin<qsizetype>(position, languages.size() - 1)).texts;
    state.active = true;
}

bool GridTexts::isActive()
{
    return activeTexts().active;
}

void GridTexts::reset()
{
    activeTexts() = ActiveTexts{};
}

} // namespace balanco
