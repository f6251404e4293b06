/*
 * Builds send-test journal lines from one fixed passenger record, a per-record hexadecimal suffix,
 * an optional answer and status, and a fixed tail.
 */
#include "envio.h"

const QByteArray kCaudaEnvio = "|31/01/2024|000000111|1234567|23.45.67890123-4|0499|";

QByteArray sufixo(int i)
{
    // The suffix is the constant plus i in uppercase hexadecimal, so consecutive records differ
    // only in their last digits.
    return QByteArray::number(Q_INT64_C(0x2F200EE530) + i, 16).toUpper();
}

QByteArray registro(int i)
{
    return "PAS11222333000181998887770001660RJ1234567000000111"
           "0000001234567890123420240131010000"
           "0;4429#" +
           sufixo(i);
}

QByteArray linha(int i, const QByteArray &resposta, const QByteArray &status)
{
    // With both defaults empty, the line is the record, "|" and the tail, which is how the
    // generation writes it.
    return registro(i) + '|' + resposta + kCaudaEnvio + status;
}

QByteArray diario(int n)
{
    QByteArray d;
    // Records are numbered from 1; an n of zero or less gives an empty journal.
    for (int i = 1; i <= n; ++i)
        d += linha(i) + "\r\n";
    return d;
}
