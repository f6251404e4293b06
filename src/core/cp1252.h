#pragma once
// Every file of the system is 8-bit code page 1252. Bytes are decoded to
// text only where a person sees them, through this one pair of functions.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

QString fromCp1252(QByteArrayView bytes);
// ok (when given) is false when a character has no code in 1252; such a
// character is written as 0x1A.
QByteArray toCp1252(const QString &text, bool *ok = nullptr);
// True when every character of text has a code in 1252.
bool cabeEmCp1252(const QString &text);
