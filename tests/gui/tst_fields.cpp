#include "CharEdit.h"
#include "Data.h"
#include "fieldrules.h"
#include "guifixture.h"
#include "prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace
{
const QDate kHoje(2026, 12, 16);

// A window with a date field, a code field and a plain edit to move to,
// shown and active so that focus changes reach the fields as typed.
struct Janela {
    ScriptedPrompt prompt;
    QWidget w;
    TDataEdit *dat;
    TTextEdit *txt;
    QLineEdit *outro;

    Janela()
    {
        auto *l = new QVBoxLayout(&w);
        dat = new TDataEdit(prompt, &w);
        txt = new TTextEdit(&w);
        outro = new QLineEdit(&w);
        l->addWidget(dat);
        l->addWidget(txt);
        l->addWidget(outro);
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window did not become active");
    }
};
} // namespace

class TstFields : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setRelogioParaTestes([] { return kHoje; });
    }
    void cleanupTestCase() { setRelogioParaTestes({}); }
    void dataSaida_data();
    void dataSaida();
    void dataRecusada();
    void recusaComJanelaDeMensagem();
    void dataVaziaMostraPosicoes();
    void negritoESelecao_data();
    void negritoESelecao();
    void popupNaoESaida();
    void cliqueNoCampoDeData_data();
    void cliqueNoCampoDeData();
    void codigoSaida_data();
    void codigoSaida();
};

void TstFields::dataSaida_data()
{
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("resultado");

    QTest::newRow("1503") << "1503" << 1 << "15/03/2026";
    QTest::newRow("15") << "15" << 1 << "15/12/2026";
    QTest::newRow("010224") << "010224" << 1 << "01/02/2024";
    QTest::newRow("010299") << "010299" << 1 << "01/02/1999";
    QTest::newRow("010250") << "010250" << 1 << "01/02/2050";
    QTest::newRow("010251") << "010251" << 1 << "01/02/1951";
    QTest::newRow("letters and separators discarded") << "1a5/.-0x3" << 1 << "15/03/2026";
    // The mask keeps the position that Backspace emptied: the month reads "4 ".
    QTest::newRow("backspace works") << "150\b4" << 1 << "15/4 /2026";
    QTest::newRow("empty, Tag 0: today") << "" << 0 << "16/12/2026";
    QTest::newRow("empty, Tag 1: stays empty") << "" << 1 << "  /  /    ";
}

void TstFields::dataSaida()
{
    QFETCH(QString, teclas);
    QFETCH(int, tag);
    QFETCH(QString, resultado);
    Janela j;
    j.dat->setTag(tag);
    QString textoNaSaida;
    connect(j.dat, &TCampoEdit::saiu, j.dat, [&] { textoNaSaida = j.dat->texto(); });
    QSignalSpy saidas(j.dat, &TCampoEdit::saiu);
    focusTo(j.dat);
    for (QChar c : teclas) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(j.dat, Qt::Key_Backspace);
        else
            QTest::keyClicks(j.dat, QString(c));
    }
    focusTo(j.outro);
    QCOMPARE(j.dat->texto(), resultado);
    // The window's exit handler runs once and already sees the final text.
    QCOMPARE(saidas.count(), 1);
    QCOMPARE(textoNaSaida, resultado);
    QVERIFY(j.prompt.shown.isEmpty());
    QVERIFY(j.outro->hasFocus());
}

void TstFields::dataRecusada()
{
    const QStringList impossiveis = {"31042024", "29022023", "0003"};
    for (const QString &teclas : impossiveis) {
        Janela j;
        QSignalSpy saidas(j.dat, &TCampoEdit::saiu);
        focusTo(j.dat);
        QTest::keyClicks(j.dat, teclas);
        focusTo(j.outro);
        QCOMPARE(j.prompt.texts(), QStringList{"Data informada, incoerente..."});
        QCOMPARE(j.prompt.beeps, 1);
        QCOMPARE(j.dat->texto(), QString("  /  /    "));
        QVERIFY2(j.dat->hasFocus(), qPrintable(teclas));
        QVERIFY(j.dat->font().bold());
        QCOMPARE(saidas.count(), 0);
        // The field is entered again: leaving it now, empty, is an
        // ordinary exit.
        j.dat->setTag(1);
        focusTo(j.outro);
        QCOMPARE(saidas.count(), 1);
        QCOMPARE(j.prompt.texts().size(), 1);
    }
}

// A message box takes the activation away from the window and gives it
// back when it closes, as the desktop's message boxes do.
struct PromptModal : ScriptedPrompt {
    QWidget *janela = nullptr;
    void information(const QString &text) override
    {
        ScriptedPrompt::information(text);
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
        QApplication::setActiveWindow(janela);
        QApplication::processEvents();
    }
};

void TstFields::recusaComJanelaDeMensagem()
{
    // Two date fields in a row: the second must not run an exit of its own
    // while the first refuses its date and takes the focus back.
    PromptModal prompt;
    QWidget w;
    prompt.janela = &w;
    auto *l = new QVBoxLayout(&w);
    auto *dat1 = new TDataEdit(prompt, &w);
    auto *dat2 = new TDataEdit(prompt, &w);
    dat1->setTag(1);
    dat2->setTag(0);
    l->addWidget(dat1);
    l->addWidget(dat2);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy saidas1(dat1, &TCampoEdit::saiu);
    QSignalSpy saidas2(dat2, &TCampoEdit::saiu);
    focusTo(dat1);
    QTest::keyClicks(dat1, "31042024");
    focusTo(dat2);
    QCOMPARE(prompt.texts(), QStringList{"Data informada, incoerente..."});
    QVERIFY(dat1->hasFocus());
    QVERIFY(dat1->font().bold());
    QCOMPARE(saidas1.count(), 0);
    QCOMPARE(saidas2.count(), 0);
    QCOMPARE(dat2->texto(), QString("  /  /    ")); // not filled with today
    QVERIFY(!dat2->font().bold());
    // dat1 was entered again and leaves normally now.
    focusTo(dat2);
    QCOMPARE(saidas1.count(), 1);
    QVERIFY(dat2->font().bold());
}

void TstFields::dataVaziaMostraPosicoes()
{
    Janela j;
    QCOMPARE(j.dat->texto(), QString("  /  /    "));
    focusTo(j.dat);
    QTest::keyClicks(j.dat, "12");
    QCOMPARE(j.dat->texto(), QString("12/  /    "));
}

void TstFields::negritoESelecao_data()
{
    QTest::addColumn<bool>("data");
    QTest::newRow("date field") << true;
    QTest::newRow("code field") << false;
}

void TstFields::negritoESelecao()
{
    QFETCH(bool, data);
    Janela j;
    j.dat->setTexto("01/02/2024");
    j.txt->setText("00123");
    QLineEdit *campo = data ? static_cast<QLineEdit *>(j.dat) : j.txt;
    focusTo(j.outro);
    QVERIFY(!campo->font().bold());
    focusTo(campo);
    QVERIFY(campo->font().bold());
    QCOMPARE(campo->selectedText(), campo->text());
    QVERIFY(!campo->selectedText().isEmpty());
    focusTo(j.outro);
    QVERIFY(!campo->font().bold());
}

void TstFields::popupNaoESaida()
{
    // A context menu or a message box takes the focus for a moment; the
    // field is not left and runs no exit.
    Janela j;
    j.txt->setMaxLength(5);
    QSignalSpy saidas(j.txt, &TCampoEdit::saiu);
    focusTo(j.txt);
    QTest::keyClicks(j.txt, "12");
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(j.txt, &out);
    QCOMPARE(j.txt->text(), QString("12"));
    QCOMPARE(saidas.count(), 0);
    QVERIFY(j.txt->font().bold());
}

void TstFields::cliqueNoCampoDeData_data()
{
    QTest::addColumn<QString>("antes"); // typed before the click ("" : none)
    QTest::addColumn<int>("x");         // where the click lands, in pixels
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("resultado");
    // The click that enters the field selects it whole: typing replaces it.
    QTest::newRow("entry by a click on the year") << QString() << 70 << "01012024"
                                                  << "01/01/2024";
    QTest::newRow("entry by a click over a date") << "02/03/2025" << 70 << "04052026"
                                                  << "04/05/2026";
    // A click in a field already entered, past what was typed, puts the
    // cursor on the first blank digit: nothing typed is lost or misplaced.
    QTest::newRow("second click past the day") << "15" << 70 << "032024"
                                               << "15/03/2024";
}

void TstFields::cliqueNoCampoDeData()
{
    QFETCH(QString, antes);
    QFETCH(int, x);
    QFETCH(QString, digitado);
    QFETCH(QString, resultado);
    Janela j;
    j.dat->setTag(1);
    const QPoint ponto(x, j.dat->height() / 2);
    if (antes.size() == 10) {
        j.dat->setTexto(antes);
        focusTo(j.outro);
    } else if (!antes.isEmpty()) {
        QTest::mouseClick(j.dat, Qt::LeftButton, {}, ponto);
        QTest::keyClicks(j.dat, antes);
    }
    QTest::mouseClick(j.dat, Qt::LeftButton, {}, ponto);
    QVERIFY(j.dat->hasFocus());
    QTest::keyClicks(j.dat, digitado);
    focusTo(j.outro);
    QCOMPARE(j.dat->texto(), resultado);
    QVERIFY(j.prompt.shown.isEmpty());
}

void TstFields::codigoSaida_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("colado"); // pasted with Ctrl+V after the keys
    QTest::addColumn<QString>("resultado");

    QTest::newRow("12 in 5") << 0 << 5 << "12"
                             << ""
                             << "00012";
    QTest::newRow("full width") << 0 << 9 << "123456789"
                                << ""
                                << "123456789";
    QTest::newRow("letters and blanks not typed in mode 0") << 0 << 5 << "1a 2B"
                                                            << ""
                                                            << "00012";
    QTest::newRow("empty stays empty") << 0 << 5 << ""
                                       << ""
                                       << "";
    QTest::newRow("Tag -1 fills behind") << -1 << 4 << "12"
                                         << ""
                                         << "1200";
    QTest::newRow("Tag 1 takes letters") << 1 << 4 << "AB"
                                         << ""
                                         << "00AB";
    QTest::newRow("MaxLength 0: trimmed, never filled") << 1 << 0 << " 12 "
                                                        << ""
                                                        << "12";
    QTest::newRow("Tag 1: pasted text taken, trimmed") << 1 << 6 << ""
                                                       << " 1 A "
                                                       << "0001 A";
    // What mode 0 does not take from the keyboard it does not take from a
    // paste either: the paste is refused whole.
    QTest::newRow("mode 0: pasted letters refused") << 0 << 5 << "1"
                                                    << "0ab c"
                                                    << "00001";
    QTest::newRow("mode 0: pasted blank refused") << 0 << 5 << ""
                                                  << " 12"
                                                  << "";
    QTest::newRow("mode 0: pasted digits taken") << 0 << 6 << "1"
                                                 << "23"
                                                 << "000123";
    QTest::newRow("typing stops at MaxLength") << 0 << 3 << "12345"
                                               << ""
                                               << "123";
}

void TstFields::codigoSaida()
{
    QFETCH(int, tag);
    QFETCH(int, maxLength);
    QFETCH(QString, teclas);
    QFETCH(QString, colado);
    QFETCH(QString, resultado);
    Janela j;
    j.txt->setTag(tag);
    j.txt->setMaxLength(maxLength);
    QString textoNaSaida;
    connect(j.txt, &TCampoEdit::saiu, j.txt, [&] { textoNaSaida = j.txt->text(); });
    focusTo(j.txt);
    QTest::keyClicks(j.txt, teclas);
    if (!colado.isEmpty()) {
        QGuiApplication::clipboard()->setText(colado);
        QTest::keyClick(j.txt, Qt::Key_V, Qt::ControlModifier);
    }
    focusTo(j.outro);
    QCOMPARE(j.txt->text(), resultado);
    QCOMPARE(textoNaSaida, resultado);
}

QTEST_MAIN(TstFields)
#include "tst_fields.moc"
