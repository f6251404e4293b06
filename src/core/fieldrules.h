#pragma once
// The text rules of the system's entry fields, apart from any widget: what a
// typed character becomes, and what a field's text becomes when the focus
// leaves it. The widgets only call these on their focus and key events.
#include <QChar>
#include <QDate>
#include <QString>

#include <functional>

// Today, as the fields see it. Tests fix the clock so that completions with
// the current month and year are deterministic.
QDate dataDeHoje();
void setRelogioParaTestes(std::function<QDate()> relogio); // empty: the real clock
// The test clock for as long as it lives; the real clock again after it,
// whatever check failed in between.
class RelogioDeTeste
{
public:
    explicit RelogioDeTeste(QDate hoje)
    {
        setRelogioParaTestes([hoje] { return hoje; });
    }
    ~RelogioDeTeste() { setRelogioParaTestes({}); }
    RelogioDeTeste(const RelogioDeTeste &) = delete;
    RelogioDeTeste &operator=(const RelogioDeTeste &) = delete;
};

// ---- Date field: "dd/mm/yyyy", a blank position shown as a space ----------

// The text of a date field with nothing typed.
inline const QString kDataVazia = QStringLiteral("  /  /    ");
inline const QString kMensagemDataIncoerente = QStringLiteral("Data informada, incoerente...");

// Backspace, Enter and the digits pass; every other character is dropped.
bool dataAceitaTecla(QChar c);

// The first digit position (day 0-1, month 3-4, year 6-9) that is still
// blank in the field's text, or the text's end when none is.
int primeiraPosicaoVaziaData(const QString &texto);

struct SaidaData {
    bool recusada = false; // the date cannot exist: the field is emptied
    QString texto;         // the field's text from now on
};

// What a date field's text becomes when the focus leaves it: a day alone is
// completed with the current month and year, a day and month with the
// current year; an empty field becomes today when tag is 0 and stays empty
// otherwise; a year below 100 becomes 1951..2050 (pivot 50). A date that
// cannot exist is refused.
SaidaData saidaData(const QString &texto, const QDate &hoje, int tag);

// True when texto (in the field's layout) names a real day. Blanks around
// each number are allowed; a year below 100 is read with the pivot.
bool dataValida(const QString &texto);
// The year as the field will hold it: below 100 through the pivot 50.
int anoComSeculo(int ano);

// ---- Code field ----------------------------------------------------------

// With tag 0 only the digits, Backspace and Enter pass; any other tag lets
// every character through.
bool codigoAceitaTecla(QChar c, int tag);

// What a code field's text becomes when the focus leaves it: trimmed of
// blanks and control characters at both ends, then, when not empty and
// maxLength is above 0, filled with "0" up to maxLength, in front for
// tag >= 0 and behind for tag < 0. A longer text is only trimmed.
QString saidaCodigo(const QString &texto, int maxLength, int tag);

// ---- Any field whose text goes into a table file ---------------------------

// True when text can be stored in a table file field: no "|" (the field
// separator), no control character (a line ending would split the record)
// and nothing outside code page 1252.
bool textoGravavel(const QString &text);
