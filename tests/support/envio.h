#pragma once
// Accepted journals for the send run's tests: record i of a period, each
// with its own suffix (which the simulator's ACK and NCK carry back).
#include <QByteArray>

// The readable tail that every line of these journals carries.
extern const QByteArray kCaudaEnvio;

// The suffix of record i.
QByteArray sufixo(int i);
// The passenger record i.
QByteArray registro(int i);
// A journal line as the generation writes it (resposta empty) or as a run
// left it.
QByteArray linha(int i, const QByteArray &resposta = {}, const QByteArray &status = {});
// A journal of records 1 to n, none sent.
QByteArray diario(int n);
