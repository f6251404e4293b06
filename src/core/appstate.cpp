/*
 * Holds the program's folders, its parameters grid, the environment character and the settings
 * that Config::load reads from the INI file locateShipped picks. The constructor normalizes both
 * folders and loads the settings. carregaParametros fills the grid, then derives the environment
 * and rereads the settings. setPastaSistema only replaces the folder, so the settings stay those
 * of the old folder until recarregaConfig is called.
 */
#include "appstate.h"

#include "programfolders.h"
#include "prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace
{
// An empty array passes; the caller's size check keeps that from mattering.
bool soDigitos(const QByteArray &s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}
// A port setting: a whole number from 1 to 65535, else the protocol's port.
quint16 porta(const QSettings &ini, const QString &chave, quint16 padrao)
{
    bool ok = false;
    // toUInt fails on an empty or non-numeric text, so a missing key or "abc" gives padrao, as do
    // "0" and "70000" through the range check.
    const uint v = ini.value(chave).toString().trimmed().toUInt(&ok);
    return ok && v >= 1 && v <= 65535 ? quint16(v) : padrao;
}
} // namespace

Config Config::load(const QString &pastaSistema, const QString &pastaDados)
{
    Config c;
    // The user's file wins whole: keys are not merged between the two.
    QSettings ini(locateShipped(pastaSistema, pastaDados, kArquivoConfig), QSettings::IniFormat);
    c.hostDetro =
        ini.value(QStringLiteral("Recepcao/HostDetro"), kHostDetroPadrao).toString().trimmed();
    c.hostConecta =
        ini.value(QStringLiteral("Recepcao/HostConecta"), kHostConectaPadrao).toString().trimmed();
    // A key that is present but blank, or only spaces, would otherwise leave an empty host.
    if (c.hostDetro.isEmpty())
        c.hostDetro = kHostDetroPadrao;
    if (c.hostConecta.isEmpty())
        c.hostConecta = kHostConectaPadrao;
    c.portaDetro = porta(ini, QStringLiteral("Recepcao/PortaDetro"), kPortaDetroPadrao);
    c.portaConecta = porta(ini, QStringLiteral("Recepcao/PortaConecta"), kPortaConectaPadrao);
    // A fixed CNPJ that is not 14 digits would shift every position of every
    // record: keep the default instead.
    QByteArray fixo =
        ini.value(QStringLiteral("Registro/CnpjFixo")).toString().trimmed().toLatin1();
    c.cnpjFixo = (fixo.size() == 14 && soDigitos(fixo)) ? fixo : kCnpjFixoPadrao;
    return c;
}

QString comSeparador(const QString &pasta)
{
    // An empty folder stays empty, so names are later appended bare; "/opt/tarvo" becomes
    // "/opt/tarvo/".
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QDir::separator()))
        return pasta;
    return pasta + QLatin1Char('/');
}

AppState::AppState(const QString &pastaSistema, const QString &pastaDados)
    : m_pastaSistema(comSeparador(pastaSistema)), m_pastaDados(comSeparador(pastaDados)),
      m_parametros({QStringLiteral("CHAVE"), QStringLiteral("VALOR")}, 10)
{
    m_config = Config::load(m_pastaSistema, m_pastaDados);
}

void AppState::setPastaSistema(const QString &pasta)
{
    m_pastaSistema = comSeparador(pasta);
}

void AppState::recarregaConfig()
{
    m_config = Config::load(m_pastaSistema, m_pastaDados);
}

QString AppState::parametro(const QString &key) const
{
    // Row 0 is never compared; with duplicate keys the first row found wins.
    for (int r = 1; r < m_parametros.rowCount(); ++r)
        if (m_parametros.row(r)[0] == key)
            return m_parametros.row(r)[1];
    return {};
}

QString AppState::caminhoTabela(const QString &name) const
{
    // Pasta_Entrada is used as stored, with no separator added, and an empty value leaves the bare
    // name.
    if (name.startsWith(QLatin1String("TVL_ACEITOS_")) ||
        name.startsWith(QLatin1String("TVL_REJEITADOS_")))
        return parametro(QStringLiteral("Pasta_Entrada")) + name;
    return m_pastaSistema + name;
}

bool AppState::existeParametros() const
{
    return QFileInfo::exists(m_pastaSistema + kArquivoParametros);
}

Result<bool> AppState::carregaParametros()
{
    if (!existeParametros())
        return false;
    // The environment and the settings are refreshed even when the load fails, from whatever the
    // grid then holds.
    const Result<LoadStatus> carga = carregaTabela(m_parametros, kArquivoParametros, *this);
    const QString amb = parametro(QStringLiteral("Ambiente"));
    m_ambiente = amb.isEmpty() ? QChar() : amb[0];
    recarregaConfig();
    if (!carga)
        return carga.status();
    return true;
}
