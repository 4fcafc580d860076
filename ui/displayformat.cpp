/*
 * Formats numbers with sectioned display patterns and dates with letter patterns, using the
 * default QLocale's separators and names. For a number, format splits the pattern with
 * splitSections and picks a section by sign. scanSection, through tokenize, counts that section's
 * placeholders. roundedDigits turns the value into the digits the section needs, and render places
 * them among the literals. Dates go through formatDateTimePattern, which reads runs of letters.
 */
#include "ui/displayformat.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace balanco {

namespace {

// ---- numbers ---------------------------------------------------------------------------

struct Token {
    enum class Kind { Literal, IntegerDigit, FractionDigit, Point, Comma };
    Kind kind;
    QString text;  // literal text, or the placeholder '0' / '#'
};

// A pattern section read into what it asks for.
struct Section {
    QList<Token> tokens;
    // Counts the '0'/'#' before the point; minimumIntegerDigits counts from the first '0' among
    // them to the last, so "#,##0" gives 4 and 1, and "00#" gives 3 and 3.
    int integerPlaceholders = 0;
    int minimumIntegerDigits = 0;
    // maximumDecimals is the number of fraction placeholders and minimumDecimals the position of
    // the last '0' among them: ",0.00####" gives 6 and 2, "0.#0" gives 2 and 2.
    int maximumDecimals = 0;
    int minimumDecimals = 0;
    bool thousands = false;
};

// The value's magnitude rounded to a number of decimals, as digits: the integer digits without
// leading zeros (empty for zero) and exactly that many fraction digits.
struct Digits {
    std::string integer;
    std::string fraction;

    bool isZero() const
    {
        return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

// Splits at ';' outside quoted text.
QStringList splitSections(const QString& pattern)
{
    // Starts with one empty section, so an empty pattern yields a single empty section; quote
    // characters stay in the text for tokenize to read, and a ';' inside quotes is kept.
    QStringList sections(1);
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

QList<Token> tokenize(const QString& section)
{
    QList<Token> tokens;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == '\'' || c == '"') {
            // An unclosed quote runs to the end of the section; setting i to the closing quote
            // lets the loop's ++i step past it.
            qsizetype end = section.indexOf(c, i + 1);
            if (end < 0)
                end = section.size();
            tokens.append({Token::Kind::Literal, section.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == '0' || c == '#') {
            tokens.append({afterPoint ? Token::Kind::FractionDigit : Token::Kind::IntegerDigit, QString(c)});
        } else if (c == '.') {
            if (!afterPoint)  // only the first point counts
                tokens.append({Token::Kind::Point, {}});
            afterPoint = true;
        } else if (c == ',') {
            tokens.append({Token::Kind::Comma, {}});
        } else {
            tokens.append({Token::Kind::Literal, QString(c)});
        }
    }
    return tokens;
}

Section scanSection(const QString& text)
{
    Section section;
    section.tokens = tokenize(text);
    int firstMandatoryInteger = -1;
    for (const Token& token : section.tokens) {
        switch (token.kind) {
        case Token::Kind::IntegerDigit:
            if (token.text == "0" && firstMandatoryInteger < 0)
                firstMandatoryInteger = section.integerPlaceholders;
            ++section.integerPlaceholders;
            break;
        case Token::Kind::FractionDigit:
            ++section.maximumDecimals;
            if (token.text == "0")
                section.minimumDecimals = section.maximumDecimals;
            break;
        case Token::Kind::Comma:
            section.thousands = true;
            break;
        default:
            break;
        }
    }
    if (firstMandatoryInteger >= 0)
        section.minimumIntegerDigits = section.integerPlaceholders - firstMandatoryInteger;
    return section;
}

// Rounds the decimal text of the value rather than the binary double: 2.675 prints as
// "2.67500000000000e+00", so digits is "267500000000000", integerCount 1, keep 3, digits[3] is
// '5', and the result is "2" and "68".
Digits roundedDigits(double magnitude, int decimals)
{
    // The 15 significant digits a double holds faithfully: "d.dddddddddddddde+XX".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    std::string digits(1, buffer[0]);
    digits.append(buffer + 2, 14);
    // Exponent plus one is the count of digits before the point; for 0.001234 it is -2, so two
    // zeros are prepended and the count becomes 0, leaving every digit in the fraction.
    int integerCount = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    if (integerCount < 0) {
        digits.insert(0, static_cast<size_t>(-integerCount), '0');
        integerCount = 0;
    }

    const size_t keep = static_cast<size_t>(integerCount + decimals);
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool roundUp = digits[keep] >= '5';  // half away from zero
    digits.resize(keep);
    if (roundUp) {
        size_t i = keep;
        // Carry: trailing 9s become 0, and if every kept digit was 9 a leading 1 is added, so
        // 9.995 with two decimals ("999", next '5') gives "10" and "00"; with keep 0, 0.6 and no
        // decimals becomes "1" the same way.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
            ++integerCount;
        } else {
            ++digits[i - 1];
        }
    }

    Digits result;
    result.integer = digits.substr(0, static_cast<size_t>(integerCount));
    result.fraction = digits.substr(static_cast<size_t>(integerCount));
    result.integer.erase(0, result.integer.find_first_not_of('0'));
    if (result.integer.find_first_not_of('0') == std::string::npos)
        result.integer.clear();
    return result;
}

// Walks the pattern: literals where they stand, the integer digits right-aligned on the
// integer placeholders (extra leading digits at the first one), the fraction after the point.
QString render(const Section& section, const Digits& digits, bool minus, const QLocale& locale)
{
    // Mandatory '0' placeholders pad the integer with zeros on the left, and fraction zeros after
    // the last '0' placeholder are dropped, so 1.5 with ",0.00####" keeps fraction "50".
    QString integer = QString::fromStdString(digits.integer);
    if (integer.size() < section.minimumIntegerDigits)
        integer.prepend(QString(section.minimumIntegerDigits - integer.size(), '0'));
    QString fraction = QString::fromStdString(digits.fraction);
    while (fraction.size() > section.minimumDecimals && fraction.endsWith('0'))
        fraction.chop(1);

    QString out;
    if (minus)
        out += locale.negativeSign();
    // Position counts from the decimal point: 1 is the units digit.
    auto writeDigit = [&](int position) {
        out += integer.at(integer.size() - position);
        // A group separator follows each digit at position 4, 7, 10 and so on, wherever the ','
        // stood: 12345 with ",0" writes 1, 2, separator, 3, 4, 5.
        if (section.thousands && position > 1 && (position - 1) % 3 == 0)
            out += locale.groupSeparator();
    };
    bool leadingWritten = false;
    // Runs once, at the first integer placeholder or at the point, whichever comes first, writing
    // every digit more significant than that position.
    auto writeDigitsAbove = [&](int position) {
        for (int p = int(integer.size()); p > position; --p)
            writeDigit(p);
        leadingWritten = true;
    };

    int integerSeen = 0;
    int fractionSeen = 0;
    for (const Token& token : section.tokens) {
        switch (token.kind) {
        case Token::Kind::Literal:
            out += token.text;
            break;
        case Token::Kind::IntegerDigit: {
            // Positions count down from the number of integer placeholders, so in "#,##0" they run
            // 4 to 1; a position beyond the integer's length writes nothing.
            const int position = section.integerPlaceholders - integerSeen++;
            if (!leadingWritten)
                writeDigitsAbove(position);
            if (position <= integer.size())
                writeDigit(position);
            break;
        }
        case Token::Kind::Point:
            if (!leadingWritten)
                writeDigitsAbove(0);
            // The separator appears only when some fraction digit survives trimming, so 3 with
            // "0.##" gives "3".
            if (!fraction.isEmpty())
                out += locale.decimalPoint();
            break;
        case Token::Kind::FractionDigit:
            if (fractionSeen < fraction.size())
                out += fraction.at(fractionSeen);
            ++fractionSeen;
            break;
        case Token::Kind::Comma:
            break;
        }
    }
    return out;
}

QString generalFormat(double value, QLocale locale)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// ---- dates -----------------------------------------------------------------------------

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, '0');
}

QString formatDateTimePattern(const QDateTime& value, const QString& pattern, const QLocale& locale)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Only 'h' sets afterHour, and quoted text and characters outside the pattern letters leave it
    // set, so "hh:mm" reads minutes while "mm" before any hour reads the month.
    bool afterHour = false;  // 'm' right after an hour means minutes
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == '\'' || c == '"') {
            qsizetype end = pattern.indexOf(c, i + 1);
            if (end < 0)
                end = pattern.size();
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Letters match without regard to case, and a run of one letter is read as a unit whose
        // length chooses the form, such as "ddd" for the short day name.
        const QChar letter = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == letter)
            ++run;
        i += run;
        switch (letter.unicode()) {
        case 'd':
            out += run == 1   ? QString::number(date.day())
                 : run == 2   ? twoDigits(date.day())
                 : run == 3   ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                              : locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            afterHour = false;
            break;
        case 'm':
            if (afterHour && run <= 2)
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else
                out += run == 1 ? QString::number(date.month())
                     : run == 2 ? twoDigits(date.month())
                     : run == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                                : locale.monthName(date.month(), QLocale::LongFormat);
            afterHour = false;
            break;
        case 'y':
            // One or two letters give the last two year digits; three or more give the full year
            // padded to four.
            out += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, '0');
            afterHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            afterHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
            afterHour = false;
            break;
        case 'z':
            out += run < 3 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, '0');
            break;
        default:
            out += QString(run, c);
            break;
        }
    }
    return out;
}

} // namespace

QString DisplayFormat::format(double value, const QString& pattern)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const QLocale locale;
    const QStringList sections = splitSections(pattern);
    if (sections.first().isEmpty())
        return generalFormat(value, locale);
    // A section present but empty counts as not given, so with "0.00;;-" negatives fall back to
    // the first section and a minus sign.
    auto sectionGiven = [&](int index) { return index < sections.size() && !sections.at(index).isEmpty(); };

    // A negative section writes its own sign.
    const bool negative = value < 0;
    const bool negativeSection = negative && sectionGiven(1);
    Section section = scanSection(sections.at(negativeSection ? 1 : 0));
    const Digits digits = roundedDigits(std::fabs(value), section.maximumDecimals);
    if (!digits.isZero())
        return render(section, digits, negative && !negativeSection, locale);
    // What rounds to zero takes the zero section (or the first), and never a minus sign.
    section = scanSection(sections.at(sectionGiven(2) ? 2 : 0));
    return render(section, roundedDigits(0.0, section.maximumDecimals), false, locale);
}

QString DisplayFormat::formatDateTime(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid())
        return {};
    QString effective = pattern;
    if (effective.isEmpty()) {
        // The time is added only when it is not exactly midnight; 'nn' reads minutes without
        // needing an hour before it.
        effective = shortDateFormat();
        if (value.time() != QTime(0, 0))
            effective += QStringLiteral(" hh:nn:ss");
    }
    return formatDateTimePattern(value, effective, QLocale());
}

double DisplayFormat::parseNumber(const QString& text, bool* ok)
{
    bool parsed = false;
    const double value = QLocale().toDouble(text.trimmed(), &parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0.0;
}

} // namespace balanco
