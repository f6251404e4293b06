#pragma once
// Builders of ticketing records and program folders that the tests share.
// Records are placed by the one ticketing layout (ticketinglayout.h): every
// position a builder does not set is "0".
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

// A header record.
extern const QByteArray kCabecalho;

// A trip record with its vehicle and line codes.
QByteArray viagem(QByteArrayView veiculo, QByteArrayView linha);

// A card-use record of the given length, with its fields as text; the use
// status goes where the length puts it.
QByteArray uso(QByteArrayView dia, QByteArrayView segundos, QByteArrayView cartao,
               QByteArrayView aplicacao, QByteArrayView subcodigo = "000", int tamanho = 167,
               char situacao = '0');
// The same with the day and the seconds as numbers.
QByteArray uso(int dia, int segundos, QByteArrayView cartao, QByteArrayView aplicacao,
               char situacao = '0');

// The day number of a trip date.
int dia(QDate d);

// A parameters file: the operator 015, its CNPJ, the two folders (each
// written as given) and the environment.
QByteArray parametros(const QString &pastaSaida, const QString &pastaEntrada,
                      QByteArrayView ambiente = "0", QByteArrayView cnpj = "11222333000181");
