#pragma once
// The built-in texts of the data grids (column menu, sorting, filtering, "no data" and the
// like) and their replacement from a translation file.
//
// File format: an INI file, one section per language in the order of the file; each key is
// one of the identifiers below and its value the text to show. Lines starting with ';' or
// '#' are comments. The file is read as UTF-8.

#include <QHash>
#include <QString>
#include <QStringList>

namespace balanco {

class GridTexts {
public:
    // Identifiers of the texts a grid shows.
    static inline const QString NoData = QStringLiteral("NoDataText");
    static inline const QString SortAscending = QStringLiteral("SortAscending");
    static inline const QString SortDescending = QStringLiteral("SortDescending");
    static inline const QString ClearSorting = QStringLiteral("ClearSorting");
    static inline const QString Filter = QStringLiteral("Filter");
    static inline const QString ClearFilter = QStringLiteral("ClearFilter");
    static inline const QString ColumnMenu = QStringLiteral("ColumnMenu");
    static inline const QString FitColumns = QStringLiteral("FitColumns");
    static inline const QString Total = QStringLiteral("Total");

    // The text to show for an identifier: the active file's, else the built-in one.
    static QString text(const QString& id);

    // Reads the file and, when it holds languages, activates the one at `position`
    // (counting from 0; the last one when there are fewer). Throws Error when the file
    // cannot be read; the texts then stay as they were.
    static void loadFile(const QString& path, int position);
    static bool isActive();
    // Back to the built-in texts (for tests and shutdown).
    static void reset();

    // The languages of a file: section names and their entries, in file order.
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    static QList<Language> parse(const QByteArray& content);
};

} // namespace balanco
