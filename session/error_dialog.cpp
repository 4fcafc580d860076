/*
 * Shows errors to the user in a frameless dialog of fixed size. The dialog has a painted
 * background and symbol, a read-only memo with the message meant for the user, an OK button, and a
 * popup menu that copies both that message and the technical text. Translate is the entry point:
 * Abort exceptions are ignored, and other errors get their message from
 * zelta.pkg_erro.mensagem_erro before the dialog is shown modally. Texts that carry the accounting
 * marker take another route: inconsistencies are recorded, listed by a screen from the installed
 * maker, and cleared afterwards on every path.
 */
#include "session/error_dialog.h"

#include "data/errors.h"
#include "data/query.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/popupmenu.h"
#include "ui/style.h"
#include "ui/system.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>

using namespace balanco;

// The global pointer to the error dialog; it is set outside this file.
TF_Erro* F_Erro = nullptr;

namespace {

// A raw error text containing exactly this text, compared case-sensitively, takes the accounting
// path in Translate.
const QString AccountingMarker = QStringLiteral("CTB_ONLINE");

TF_Erro::InconsistencyScreenMaker& inconsistencyScreenMaker()
{
    // One maker shared by every dialog. It stays empty until setInconsistencyScreenMaker installs
    // one, and while it is empty showInconsistencies shows the plain message instead.
    static TF_Erro::InconsistencyScreenMaker maker;
    return maker;
}

// Runs a block given as its lines, joined with nothing between them.
void executeBlock(const QStringList& lines)
{
    Query block;
    // The lines are joined without a separator, so each one carries its own spacing: "BEGIN"
    // followed by "  ZELTA_FIS..." becomes "BEGIN  ZELTA_FIS...".
    block.sql().setText(lines.join(QString()));
    block.execSql();
}

void recordInconsistencies()
{
    executeBlock({QStringLiteral("BEGIN"), QStringLiteral("  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
                  QStringLiteral("END;")});
}

void clearInconsistencies()
{
    executeBlock({QStringLiteral("BEGIN"), QStringLiteral("  ZELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
                  QStringLiteral("  DELETE ZELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
}

// The background: white, a soft blue band on the left with a thin frame round the window.
QPixmap backgroundArtwork(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(0x1d, 0x3f, 0x8a));
    band.setColorAt(1, QColor(0x6f, 0x9a, 0xd8));
    // The band is 140 px wide over the full height. The rings below are centred in it at x 70 and
    // have radii 30, 52, 74 and 96.
    painter.fillRect(QRect(0, 0, 140, size.height()), band);
    painter.setPen(QPen(QColor(0xff, 0xff, 0xff, 70), 10));
    for (int i = 0; i < 4; ++i)
        painter.drawEllipse(QPoint(70, size.height() / 2), 30 + 22 * i, 30 + 22 * i);
    painter.setPen(QColor(0xff, 0xff, 0xff));
    QFont title = style::boldFont();
    title.setPointSize(13);
    painter.setFont(title);
    painter.drawText(QRect(0, size.height() - 44, 140, 30), Qt::AlignCenter, QStringLiteral("Atenção"));
    painter.setPen(QPen(style::navy, 1));
    painter.setBrush(Qt::NoBrush);
    // The frame rectangle is one pixel smaller than the size, so its right and bottom edges still
    // fall inside the pixmap.
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    painter.setPen(QPen(QColor(0xc8, 0xd4, 0xe8), 1));
    // This line lies at y 162, between the memo (71 + 90 = 161) and the button row at y 169.
    painter.drawLine(150, 162, size.width() - 12, 162);
    return picture;
}

// The symbol: a red disc with a white exclamation mark.
QPixmap symbolArtwork(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // For the 53×57 label the disc is 47 px across, placed at (3, 5) so that it is centred.
    const int diameter = qMin(size.width(), size.height()) - 6;
    const QRect disc((size.width() - diameter) / 2, (size.height() - diameter) / 2, diameter, diameter);
    QRadialGradient fill(disc.center() - QPoint(6, 8), diameter);
    fill.setColorAt(0, QColor(0xf2, 0x5c, 0x54));
    fill.setColorAt(1, QColor(0xb0, 0x1c, 0x1c));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x80, 0x10, 0x10), 1.5));
    painter.drawEllipse(disc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const int cx = disc.center().x();
    // The white bar is 7 px wide, starts 20% down the disc and runs for 42% of it; the dot sits at
    // 78%.
    painter.drawRoundedRect(QRectF(cx - 3.5, disc.top() + diameter * 0.2, 7, diameter * 0.42), 3, 3);
    painter.drawEllipse(QPointF(cx, disc.top() + diameter * 0.78), 4, 4);
    return picture;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // The dialog has a fixed size because every child below is placed at absolute coordinates
    // inside 479×208.
    setFixedSize(479, 208);
    style::applyModuleLook(this);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The background label covers the whole dialog. It is created first, so the widgets created
    // after it stack on top.
    Image1->setGeometry(rect());
    Image1->setPixmap(backgroundArtwork(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(symbolArtwork(Image2->size()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Text, style::navy);
    memoColours.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoColours);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    style::makeNavy(SpeedButton1);
    // A click accepts the dialog, which ends the modal loop in showTranslated.
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(this, &TF_Erro::SpeedButton1Click));

    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenuItem* copy = PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"),
                                              QStringLiteral("Copiar informações técnicas"));
    connect(copy, &QAction::triggered, this, guarded(this, &TF_Erro::Copiarinformaestcnicas1Click));
    PopupMenuItem* close = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                                               QKeySequence(Qt::Key_Return), SpeedButton1);
    Q_UNUSED(close);
    PopupMenu1->attachTo(Memo1);
}

void TF_Erro::setInconsistencyScreenMaker(InconsistencyScreenMaker maker)
{
    inconsistencyScreenMaker() = std::move(maker);
}

void TF_Erro::SpeedButton1Click()
{
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QString memoText = Memo1->toPlainText();
    // A trailing newline is added if missing, so a blank line always separates the shown message
    // from the technical header. For example, the memo text "X" becomes "X\n" followed by "\n\n".
    if (!memoText.endsWith(QLatin1Char('\n')))
        memoText += QLatin1Char('\n');
    const QString text = QStringLiteral("****** Mensagem Exibida ******\n") + memoText + QStringLiteral("\n") + QStringLiteral("\n")
                         + QStringLiteral("****** Mensagem Técnica ******\n") + sMensagemTecnica + QStringLiteral("\n");
    System::setClipboardText(text);
}

void TF_Erro::Translate(const std::exception& error)
{
    // An Abort shows nothing at all.
    if (dynamic_cast<const Abort*>(&error))
        return;
    const QString rawText = technicalTextOf(error);
    if (!rawText.contains(AccountingMarker, Qt::CaseSensitive)) {
        showTranslated(rawText);
        return;
    }
    // A failure on the accounting path would otherwise reach no one: the user would see
    // neither the refusal nor why it could not be listed. It is shown as any other error,
    // after the cleanup, with the refusal kept in the technical text.
    try {
        handleAccountingError(rawText);
    } catch (const Abort&) {
        // An Abort raised on the accounting path leaves this method untouched, after
        // handleAccountingError has cleaned up.
        throw;
    } catch (const std::exception& failure) {
        // The new failure becomes the shown message, and the refused raw text is appended as its
        // cause in the technical text.
        showTranslated(technicalTextOf(failure), rawText);
    }
}

QString TF_Erro::userMessageFor(const QString& rawText)
{
    try {
        Query query(this);
        query.sql().setLines({QStringLiteral("select zelta.pkg_erro.mensagem_erro(:1) mensagem from dual")});
        query.setParamAsString(QStringLiteral("1"), rawText);
        query.open();
        return query.fieldByName(QStringLiteral("MENSAGEM"))->asString();
    } catch (const std::exception&) {
        // The database cannot translate (the connection may be the very thing that failed):
        // the user sees the error as it came.
        return rawText;
    }
}

void TF_Erro::showTranslated(const QString& rawText, const QString& causeText)
{
    // The technical text is what the popup menu copies. With a cause, it is the raw text, a
    // newline, then the cause.
    sMensagemTecnica = causeText.isEmpty() ? rawText : rawText + QLatin1Char('\n') + causeText;
    // The memo shows the database's message for the raw text only, never the cause.
    Memo1->setPlainText(userMessageFor(rawText));
    Dialogs::showModal(this);
}

void TF_Erro::handleAccountingError(const QString& rawText)
{
    // The inconsistencies are recorded first, so the screen's query finds the rows.
    recordInconsistencies();
    // The recorded rows are cleared on every path: also when the screen cannot be made, its
    // query fails or showing it fails (the failure then goes on after the cleanup).
    try {
        showInconsistencies(rawText);
    } catch (...) {
        clearInconsistencies();
        throw;
    }
    clearInconsistencies();
}

void TF_Erro::showInconsistencies(const QString& rawText)
{
    const InconsistencyScreenMaker& makeScreen = inconsistencyScreenMaker();
    if (!makeScreen) {
        // No screen to list them: the user still learns that the operation was refused.
        showTranslated(rawText);
        return;
    }
    // The screen is made with this dialog's parent as its parent.
    const InconsistencyScreen screen = makeScreen(parentWidget());
    // Destroyed once the current message has been handled.
    const auto release = qScopeGuard([&] { screen.window->deleteLater(); });
    // Closing and then reopening runs the query again, so it picks up the rows just recorded.
    screen.inconsistencies->close();
    screen.inconsistencies->open();
    // The screen is shown only when at least one row was recorded.
    if (!screen.inconsistencies->isEmpty())
        Dialogs::showModal(screen.window);
}
