#pragma once
// The state that the main window keeps for everyone: the program's folder,
// the parameters, the environment and the review opening mode. One object,
// owned by the main window (or by the command-line tool, or by a test on a
// temporary folder) and handed to whoever needs it.
#include "tablefile.h"

#include <QChar>
#include <QString>

// The reception servers' ports in the protocol.
inline constexpr quint16 kPortaDetroPadrao = 5904;
inline constexpr quint16 kPortaConectaPadrao = 5611;

// Settings that the program reads and never writes, from TARVOCONFIG.INI in
// the program's folder (or, when the user keeps none there, the one shipped
// with the program in pastaDados).
struct Config {
    QString hostDetro;
    QString hostConecta;
    // The protocol's ports; another value is for a test server.
    quint16 portaDetro = kPortaDetroPadrao;
    quint16 portaConecta = kPortaConectaPadrao;
    QByteArray cnpjFixo; // 14 digits in every passenger record

    static Config load(const QString &pastaSistema, const QString &pastaDados = {});
};

inline const QString kArquivoConfig = QStringLiteral("TARVOCONFIG.INI");
inline const QString kArquivoEmpresas = QStringLiteral("TARVOEMPRESAS.CRV");
// Defaults when a key is missing: names under the reserved .invalid domain
// never resolve, so nothing is sent anywhere until the operator sets them.
inline const QString kHostDetroPadrao = QStringLiteral("detro.recepcao.invalid");
inline const QString kHostConectaPadrao = QStringLiteral("conecta.recepcao.invalid");
inline const QByteArray kCnpjFixoPadrao = QByteArrayLiteral("00000000000000");

class AppState
{
public:
    // pastaSistema gets a trailing separator when it has none. pastaDados
    // holds the files shipped with the program (programfolders.h); empty
    // when everything is in pastaSistema.
    explicit AppState(const QString &pastaSistema, const QString &pastaDados = {});

    const QString &pastaSistema() const { return m_pastaSistema; }
    void setPastaSistema(const QString &pasta);
    const QString &pastaDados() const { return m_pastaDados; }

    GridTable &parametros() { return m_parametros; }
    const GridTable &parametros() const { return m_parametros; }
    // The value of the row whose key equals key exactly; empty when none.
    QString parametro(const QString &key) const;

    // The first character of Ambiente, or a null QChar when it is empty.
    QChar ambiente() const { return m_ambiente; }
    // '0' is the regulator's reception server; anything else the Conecta one.
    bool ambienteDetro() const { return m_ambiente == QLatin1Char('0'); }

    QChar modoRevisao() const { return m_modoRevisao; }
    void setModoRevisao(QChar m) { m_modoRevisao = m; }

    // Where a table file of that name lives: journal names in Pasta_Entrada,
    // everything else in pastaSistema; the name appended directly.
    QString caminhoTabela(const QString &name) const;

    bool existeParametros() const;
    // Loads the parameters file and the environment character when the file
    // exists: true; false (and nothing changes) when it does not. A file
    // that exists but cannot be read leaves every parameter empty (the
    // environment then is Conecta's) and fails with the system's text.
    Result<bool> carregaParametros();

    const Config &config() const { return m_config; }
    void recarregaConfig();

private:
    QString m_pastaSistema;
    QString m_pastaDados;
    GridTable m_parametros;
    QChar m_ambiente;
    QChar m_modoRevisao;
    Config m_config;
};

// Appends the platform's separator to a folder that has none.
QString comSeparador(const QString &pasta);
