// sqlrun: runs one statement written in the module's Oracle dialect through the
// data-access layer, on the database that libpq's environment names, and prints what it
// returns as tab-separated lines.
//
//   sqlrun [--explain] [--rollback] [-p NAME=VALUE[:float|:text|:date|:null]]... ['STATEMENT']
//
// Without a statement argument the statement is read from standard input.

#include "data/connection.h"
#include "data/errors.h"
#include "data/oracle/translator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>
#include <cstdio>

using namespace balanco;

namespace {

// The exit statuses of main: 0 comes from run, 1 from a failed statement or conversion, and 2 from
// a wrong command line.
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

// Thrown by the argument checks. main prints it with the help text and returns exitUsage.
struct UsageError {
    QString message;
};

// The date-only format is tried first. A value such as "2000-01-31" gives midnight of that day,
// and anything matching neither format is a usage error.
QDateTime parseDate(const QString& text)
{
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    throw UsageError{QStringLiteral("not a date (YYYY-MM-DD[ HH:MM:SS]): %1").arg(text)};
}

// NAME=VALUE with an optional type after the last ':'; no type (or a suffix that names
// none) means text, so "t=10:30" is the text 10:30.
Param parseParam(const QString& spec)
{
    // -1 (no '=') and 0 (empty name) are both refused.
    const qsizetype eq = spec.indexOf(QLatin1Char('='));
    if (eq <= 0)
        throw UsageError{QStringLiteral("a parameter is NAME=VALUE[:type]: %1").arg(spec)};
    // The value begins as all the text after the first '='. Only a recognised suffix changes its
    // type or trims it.
    Param param{spec.left(eq), DataType::String, spec.mid(eq + 1)};
    const QString text = param.value.toString();
    // The last colon is used, so "n=1.5:float" gives the Float 1.5, while "s=a:b" keeps the text
    // "a:b".
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    const QString type = colon >= 0 ? text.mid(colon + 1) : QString();
    if (type == QLatin1String("float")) {
        bool ok = false;
        param.type = DataType::Float;
        // The C locale always reads a full stop as the decimal point, whatever the machine's
        // locale.
        param.value = QLocale::c().toDouble(text.left(colon), &ok);
        if (!ok)
            throw UsageError{QStringLiteral("not a number: %1").arg(text.left(colon))};
    } else if (type == QLatin1String("date")) {
        param.type = DataType::DateTime;
        param.value = parseDate(text.left(colon));
    } else if (type == QLatin1String("null")) {
        param.type = DataType::Unknown;
        param.value = Value();
    } else if (type == QLatin1String("text")) {
        // ":text" is only stripped: "s=x:float:text" passes the text "x:float".
        param.value = text.left(colon);
    }
    return param;
}

// A null value prints as an empty field, the same as empty text.
QString fieldText(const Value& v)
{
    if (values::isNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QByteArray:
        // Binary values print only as their size, so output lines stay tab-separated text.
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    default:
        return values::asString(v);  // numbers in plain decimal with a full stop
    }
}

// Writes one header line of column names, then one line per row, each value joined by tabs.
void printRows(const ResultSet& rs, QTextStream& out)
{
    QStringList fields;
    for (const ResultSet::Column& column : rs.columns)
        fields << column.name;
    out << fields.join(QLatin1Char('\t')) << '\n';
    for (const QVector<Value>& row : rs.rows) {
        fields.clear();
        for (const Value& v : row)
            fields << fieldText(v);
        out << fields.join(QLatin1Char('\t')) << '\n';
    }
}

// The translation only prints here. run still executes the statement afterwards.
void explain(const QString& statement, QTextStream& err)
{
    const oracle::Translation translation = oracle::translate(statement);
    if (translation.steps.isEmpty())
        err << "-- nothing is sent to the database\n";
    for (const oracle::Step& step : translation.steps) {
        err << step.sql << '\n';
        QStringList order;
        // Placeholders are numbered from 1, in the order of the step's parameter names.
        for (qsizetype i = 0; i < step.parameterNames.size(); ++i)
            order << QStringLiteral("$%1 = %2").arg(i + 1).arg(step.parameterNames[i]);
        err << "-- parameters: " << (order.isEmpty() ? QStringLiteral("none") : order.join(QStringLiteral(", ")))
            << '\n';
    }
    err.flush();
}

int run(const QCommandLineParser& parser)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QList<Param> params;
    for (const QString& spec : parser.values(QStringLiteral("param")))
        params << parseParam(spec);
    const QStringList positional = parser.positionalArguments();
    // Several positional words mean the statement was not quoted.
    if (positional.size() > 1)
        throw UsageError{QStringLiteral("give one statement (quote it)")};
    // Standard input is read whole when no statement is given. A blank statement is refused either
    // way.
    const QString statement = (positional.isEmpty() ? QTextStream(stdin).readAll() : positional.first()).trimmed();
    if (statement.isEmpty())
        throw UsageError{QStringLiteral("no statement given")};

    if (parser.isSet(QStringLiteral("explain")))
        explain(statement, err);
    // No parameter list: the connection opens from libpq's environment (PGSERVICE and the like).
    Connection& connection = *Connection::named(QStringLiteral("Data_Base"));
    const bool rollback = parser.isSet(QStringLiteral("rollback"));
    // The transaction opens before the statement, so the rollback undoes whatever it changed.
    if (rollback)
        connection.startTransaction();
    const ResultSet rs = connection.run(statement, params);
    if (rollback)
        connection.rollback();
    // Statements that return no columns print nothing.
    if (!rs.columns.isEmpty())
        printRows(rs, out);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs one statement of the module's Oracle dialect through the data-access layer on the\n"
        "database named by libpq's environment; prints a query's rows as tab-separated lines."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("explain"), QStringLiteral("Write the PostgreSQL text and the parameter order to standard error.")},
        {QStringLiteral("rollback"), QStringLiteral("Run inside a transaction and roll it back.")},
        {{QStringLiteral("p"), QStringLiteral("param")},
         QStringLiteral("A parameter; type float, text (the default), date (YYYY-MM-DD[ HH:MM:SS]) or null."),
         QStringLiteral("NAME=VALUE[:type]")},
    });
    parser.addPositionalArgument(QStringLiteral("statement"), QStringLiteral("The statement; standard input when absent."));
    // process handles --help and unknown options itself, before run is reached.
    parser.process(app);

    try {
        return run(parser);
    } catch (const UsageError& e) {
        // The message is followed by the full help text.
        std::fprintf(stderr, "sqlrun: %s\n%s", qPrintable(e.message), qPrintable(parser.helpText()));
        return exitUsage;
    } catch (const DatabaseError& e) {
        // A database error adds its SQLSTATE only when it has one.
        const QString state = e.sqlState().isEmpty() ? QString() : QStringLiteral(" (SQLSTATE %1)").arg(e.sqlState());
        std::fprintf(stderr, "%s%s\n", e.message().toUtf8().constData(), state.toUtf8().constData());
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
    }
    return exitFailure;
}
