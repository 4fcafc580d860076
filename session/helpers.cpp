/*
 * Runs small lookups on the module's database connection and works out the workstation's name from
 * the environment. Each database helper builds a HelperQuery with its SQL lines, binds at most one
 * parameter, opens the query and reads one column, so the query object is released both when the
 * helper returns and when it throws. GetCompanyLogo turns any failure into no image.
 * NextSequenceValue turns any failure into one error that names the sequence.
 */
#include "session/helpers.h"

#include "data/errors.h"
#include "data/query.h"
#include "ui/system.h"

#include <QBuffer>
#include <QImageReader>

namespace balanco {

namespace {

// Every helper's statement runs on its own query object on the module's connection,
// destroyed afterwards whatever happens.
struct HelperQuery {
    Query query;
    explicit HelperQuery(const QStringList& lines, const QString& connection = QStringLiteral("Data_Base"))
    {
        query.setDatabaseName(connection);
        query.sql().setLines(lines);
    }
};

} // namespace

QString UpperAsciiOnly(const QString& text)
{
    // Works on a copy and changes each code unit in place. For example 'b' (98) becomes 98 - 97 +
    // 65 = 66, which is 'B'; 'ç' lies outside a to z and stays as it is.
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

QString GetCompanyName(double company)
{
    if (company <= 0)
        return QStringLiteral("<Todas>");
    HelperQuery helper({QStringLiteral("select RAZAO_SOCIAL NOME from ZELTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    helper.query.setParamAsFloat(QStringLiteral("empresa"), company);
    helper.query.open();
    return UpperAsciiOnly(helper.query.fieldByName(QStringLiteral("NOME"))->asString());
}

std::optional<QImage> GetCompanyLogo()
{
    try {
        // No parameter is bound: the server's package function picks the session's current
        // company.
        HelperQuery helper({QStringLiteral("SELECT LOGOTIPO FROM ZELTA_FIS.EMPRESA"),
                            QStringLiteral(" WHERE CODIGO_EMPRESA = ZELTA.PKG_ZELTA.GET_EMPRESA")});
        helper.query.open();
        Field* logo = helper.query.fieldByName(QStringLiteral("LOGOTIPO"));
        if (helper.query.isEmpty() || logo->isNull())
            return std::nullopt;
        QByteArray bytes = logo->asBytes();
        QBuffer buffer(&bytes);
        // The reader detects the image format from the bytes themselves. Bytes that no reader
        // accepts give a null image, and so no logo.
        QImageReader reader(&buffer);
        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        return image;
    } catch (const std::exception&) {
        // A missing or unreadable logo only leaves the reports without it.
        return std::nullopt;
    }
}

QString GetDatabaseUser()
{
    HelperQuery helper({QStringLiteral("select user \"USER\" from dual")});
    helper.query.open();
    return helper.query.fieldByName(QStringLiteral("USER"))->asString();
}

Value LookupFieldValue(const QString& table, const QString& column, const QString& keyColumn,
                       const QString& extraCondition, const Value& key)
{
    // For example, table PRODUTO, column NOME, key CODIGO and extra ATIVO = 'S' give the lines
    // "SELECT NOME FROM PRODUTO WHERE CODIGO = :1" and "AND (ATIVO = 'S')". The parentheses keep
    // an OR inside the extra condition from loosening the key match.
    QStringList lines{QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ")
                      + keyColumn + QStringLiteral(" = :1")};
    if (!extraCondition.isEmpty())
        lines << QStringLiteral("AND (") + extraCondition + QStringLiteral(")");
    HelperQuery helper(lines, QStringLiteral("data_base"));
    // The key is always bound as text, whatever its type. The database converts it implicitly to
    // match the key column.
    helper.query.setParamAsString(QStringLiteral("1"), values::asString(key));
    helper.query.open();
    if (helper.query.isEmpty())
        return {};
    return helper.query.field(0)->value();
}

Value GetCurrentCompany()
{
    HelperQuery helper({QStringLiteral("select ZELTA.PKG_ZELTA.Get_Empresa EMPRESA from dual")});
    helper.query.open();
    return QVariant::fromValue<qint64>(helper.query.fieldByName(QStringLiteral("EMPRESA"))->asInteger());
}

double NextSequenceValue(const QString& sequence)
{
    const QString name = sequence.trimmed();
    try {
        // The name is trimmed first, so " SEQ_X " gives "SELECT SEQ_X.NEXTVAL SEQUENCIAL FROM
        // DUAL".
        HelperQuery helper({QStringLiteral("SELECT ") + name + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        helper.query.open();
        return helper.query.fieldByName(QStringLiteral("SEQUENCIAL"))->asFloat();
    } catch (const std::exception&) {
        // Any failure, whatever its cause, reaches the caller only as this message; the original
        // error is dropped.
        throw Error(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

QDateTime ServerDateTime()
{
    // The quoted alias keeps the column named Data in mixed case; an unquoted alias would come
    // back in capitals.
    HelperQuery helper({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    helper.query.open();
    return helper.query.fieldByName(QStringLiteral("Data"))->asDateTime();
}

namespace {

bool fieldCountsAsChanged(const Field& field, Query::State state)
{
    // Binary fields have no text form to compare, so their own modified flag decides.
    if (field.isBinary())
        return field.isModified();
    switch (state) {
    case Query::State::Edit:
        // Null and an empty text have the same text form, so that is no change.
        return field.asString() != field.oldAsString();
    case Query::State::Insert:
        return !field.isNull();
    default:
        return false;
    }
}

} // namespace

bool DataSetHasChanges(const Query* query)
{
    // A null query, a closed one or one without a current row has nothing to compare.
    if (!query || !query->isActive() || query->currentRow() < 0)
        return false;
    for (int i = 0; i < query->fieldCount(); ++i) {
        if (fieldCountsAsChanged(*query->field(i), query->state()))
            return true;
    }
    return false;
}

namespace {

bool usableClientName(const QString& clientName)
{
    const QString trimmed = clientName.trimmed();
    // "Console" and "MS Sans Serif" are rejected by name. So is any name shorter than four
    // characters after trimming, such as "PC1".
    if (trimmed.isEmpty() || trimmed == QLatin1String("Console") || trimmed == QLatin1String("MS Sans Serif"))
        return false;
    if (trimmed.size() < 4)
        return false;
    return !clientName.contains(QLatin1Char('?')) && !clientName.contains(QChar(0xFF));
}

} // namespace

QString WorkstationName()
{
    const QString clientName = System::environmentVariable(QStringLiteral("ClientName"));
    if (usableClientName(clientName))
        return UpperAsciiOnly(clientName);
    // The system's computer names have at most 15 characters.
    return UpperAsciiOnly(System::computerName().left(15));
}

} // namespace balanco
