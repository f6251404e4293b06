/*
 * Implements the entry-field text rules: key filters, the completion and checking of dd/mm/yyyy
 * date fields, zero padding of code fields, and the test of whether text can be stored in a table
 * file. The date functions first bring the text to the ten-position layout through dataNoLayout.
 * saidaData completes missing parts from hoje, validates through dataValida, and only then expands
 * a two-digit year.
 */
#include "fieldrules.h"

#include "cp1252.h"
#include "tablefile.h"

namespace
{
std::function<QDate()> &relogio()
{
    // Empty until a test installs a clock, which dataDeHoje then calls instead of reading the
    // system date.
    static std::function<QDate()> r;
    return r;
}

bool soBrancos(const QString &s)
{
    for (QChar c : s)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// A part of the date: blanks around it allowed, digits only inside.
bool numeroDaParte(const QString &parte, int *valor)
{
    const QString t = parte.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *valor = t.toInt();
    return true;
}

QString dataNoLayout(const QString &texto)
{
    // The field always holds ten positions; anything else is read as if
    // the missing positions were blank.
    QString t = texto.left(10);
    if (t.size() < 10)
        t += QString(10 - t.size(), QLatin1Char(' '));
    return t;
}
} // namespace

QDate dataDeHoje()
{
    return relogio() ? relogio()() : QDate::currentDate();
}

void setRelogioParaTestes(std::function<QDate()> r)
{
    relogio() = std::move(r);
}

int primeiraPosicaoVaziaData(const QString &texto)
{
    // Positions 2 and 5 hold the slashes and are skipped: "12/  /    " gives 3, and a text cut
    // short, "12/0", gives 4.
    for (int pos : {0, 1, 3, 4, 6, 7, 8, 9})
        if (pos >= texto.size() || texto[pos] == QLatin1Char(' '))
            return pos;
    return 10;
}

bool dataAceitaTecla(QChar c)
{
    // 8 and 13 are the character codes of Backspace and Enter.
    return c.unicode() == 8 || c.unicode() == 13 ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

int anoComSeculo(int ano)
{
    if (ano >= 0 && ano <= 50)
        return 2000 + ano;
    if (ano >= 51 && ano <= 99)
        return 1900 + ano;
    return ano;
}

bool dataValida(const QString &texto)
{
    const QString t = dataNoLayout(texto);
    if (t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/'))
        return false;
    int d = 0, m = 0, a = 0;
    if (!numeroDaParte(t.mid(0, 2), &d) || !numeroDaParte(t.mid(3, 2), &m) ||
        !numeroDaParte(t.mid(6, 4), &a))
        return false;
    // The year is checked as the field will finally hold it, so that a
    // 29th of February is judged in the right century.
    a = anoComSeculo(a);
    return a >= 1 && QDate(a, m, d).isValid();
}

SaidaData saidaData(const QString &texto, const QDate &hoje, int tag)
{
    QString t = dataNoLayout(texto);
    if (aparaTexto(t) != QLatin1String("/  /")) {
        const bool temDia = !soBrancos(t.mid(0, 2));
        // With hoje in 2024, "05/03/    " becomes "05/03/2024", and "05/  /    " becomes "05/"
        // followed by the current month and year; a typed year with a blank month matches neither
        // case and is refused below.
        if (temDia && !soBrancos(t.mid(3, 2)) && soBrancos(t.mid(6, 4)))
            t = t.left(6) + QStringLiteral("%1").arg(hoje.year(), 4, 10, QLatin1Char('0'));
        if (temDia && soBrancos(t.mid(3, 2)) && soBrancos(t.mid(6, 4)))
            t = t.left(3) + QStringLiteral("%1/%2")
                                .arg(hoje.month(), 2, 10, QLatin1Char('0'))
                                .arg(hoje.year(), 4, 10, QLatin1Char('0'));
        if (!dataValida(t))
            return {true, kDataVazia};
    } else if (tag == 0) {
        t = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        return {false, kDataVazia};
    }
    // Two-digit years take their century here. The year is rewritten from
    // its value, so "24", " 24" and "0024" all give 2024.
    int ano = 0;
    if (numeroDaParte(t.mid(6, 4), &ano) && ano <= 99)
        t = t.left(6) + QString::number(anoComSeculo(ano));
    return {false, t};
}

bool codigoAceitaTecla(QChar c, int tag)
{
    if (tag != 0)
        return true;
    return c.unicode() == 8 || c.unicode() == 13 ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString saidaCodigo(const QString &texto, int maxLength, int tag)
{
    QString t = aparaTexto(texto);
    if (t.isEmpty() || maxLength <= 0)
        return t;
    const qsizetype n = maxLength - t.size();
    if (n > 0) {
        const QString zeros(n, QLatin1Char('0'));
        // "12" with maxLength 5 gives "00012" for tag 0 and "12000" for tag -1.
        t = tag >= 0 ? zeros + t : t + zeros;
    }
    return t;
}

bool textoGravavel(const QString &text)
{
    for (QChar c : text)
        if (c == QLatin1Char('|') || c.category() == QChar::Other_Control)
            return false;
    return cabeEmCp1252(text);
}
