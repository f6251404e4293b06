/*
 * Shows a GraficoPeriodo as a chart view over a wrapped text label. mostra rebuilds a stacked bar
 * series of three sets (paying, gratuities and the gap to the usual day) with a category and a
 * value axis, while mostraAviso leaves the label alone on screen; both begin with limpa, so series
 * and axes never pile up. m_grafico keeps the last period shown, and temDestaque reads it.
 */
#include "dailychart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QSet>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace
{
// Ordinary days' colours; the weak-day pair below is set as each set's selected colour.
const QColor kPagantes(46, 109, 180);
const QColor kGratuidades(63, 163, 77);
// The same two on a weak day.
const QColor kPagantesFraco(217, 130, 43);
const QColor kGratuidadesFraco(240, 180, 110);
const QColor kFalta(200, 40, 40);

QString diaMes(QDate d)
{
    return d.toString(QStringLiteral("dd/MM"));
}

QString listaDias(const QList<QDate> &dias)
{
    QStringList t;
    for (const QDate &d : dias)
        t << diaMes(d);
    return t.join(QStringLiteral(", "));
}
} // namespace

DailyChart::DailyChart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_chart->setBackgroundRoundness(0);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    QFont pequena = m_chart->legend()->font();
    pequena.setPointSize(7);
    m_chart->legend()->setFont(pequena);

    m_vista = new QChartView(m_chart, this);
    m_vista->setObjectName(QStringLiteral("grafico"));
    m_vista->setRenderHint(QPainter::Antialiasing, false);

    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("avisoDias"));
    m_aviso->setWordWrap(true);
    m_aviso->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    lay->addWidget(m_vista, 1);
    lay->addWidget(m_aviso);
    // The widget starts with no chart and an empty text.
    mostraAviso(QString());
}

void DailyChart::limpa()
{
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
    // deleted here.
    m_chart->removeAllSeries();
    for (QAbstractAxis *a : m_chart->axes()) {
        m_chart->removeAxis(a);
        delete a;
    }
    m_temGrafico = false;
}

void DailyChart::mostraAviso(const QString &texto)
{
    limpa();
    // An empty period, so that temDestaque is false while only a text shows.
    m_grafico = GraficoPeriodo();
    m_chart->setTitle(QString());
    m_aviso->setText(texto);
    m_vista->setVisible(false);
}

QString DailyChart::aviso() const
{
    return m_aviso->text();
}

bool DailyChart::temDestaque() const
{
    for (const DiaGrafico &d : m_grafico.dias)
        if (d.movimento != Movimento::Normal)
            return true;
    return false;
}

QString DailyChart::textoDestaques(const GraficoPeriodo &g)
{
    // A period too long gets this line alone.
    if (g.longoDemais)
        return QStringLiteral("O gráfico por dia mostra períodos de até %1 dias.")
            .arg(kDiasMaximosGrafico);
    QStringList linhas;
    const QList<QDate> vazios = g.diasCom(Movimento::Vazio);
    const QList<QDate> fracos = g.diasCom(Movimento::Fraco);
    // A usual day of 0 with days in the period means nothing was carried, so naming every day as
    // empty is skipped.
    if (g.diaUsual == 0 && !g.dias.isEmpty())
        linhas << QStringLiteral("Nenhum passageiro no período.");
    else if (!vazios.isEmpty())
        linhas << QStringLiteral("Dias sem passageiros: %1.").arg(listaDias(vazios));
    if (!fracos.isEmpty())
        linhas << QStringLiteral("Dias com poucos passageiros (menos de %1% do dia usual, %2): %3.")
                      .arg(kPercentualDiaFraco)
                      .arg(g.diaUsual)
                      .arg(listaDias(fracos));
    // The all-days line only when no empty or weak day was named; the trips outside the period are
    // still added after it.
    if (linhas.isEmpty() && !g.dias.isEmpty())
        linhas << QStringLiteral("Todos os dias do período têm passageiros (dia usual: %1).")
                      .arg(g.diaUsual);
    if (g.foraDoPeriodo > 0)
        linhas << QStringLiteral("Viagens fora do período: %1 passageiros em %2 dia(s).")
                      .arg(g.foraDoPeriodo)
                      .arg(g.diasForaDoPeriodo);
    return linhas.join(QLatin1Char('\n'));
}

void DailyChart::mostra(const GraficoPeriodo &g)
{
    limpa();
    m_grafico = g;
    m_aviso->setText(textoDestaques(g));
    // With no days the chart stays hidden and m_temGrafico stays false from limpa.
    if (g.dias.isEmpty()) {
        m_vista->setVisible(false);
        return;
    }
    auto *pagantes = new QBarSet(QStringLiteral("Pagantes"));
    auto *gratuidades = new QBarSet(QStringLiteral("Gratuidades"));
    // What a weak or empty day lacks to reach the usual day: drawn hatched,
    // so that it reads as a gap and not as passengers.
    auto *falta = new QBarSet(QStringLiteral("Falta para o dia usual"));
    pagantes->setColor(kPagantes);
    pagantes->setBorderColor(kPagantes);
    pagantes->setSelectedColor(kPagantesFraco);
    gratuidades->setColor(kGratuidades);
    gratuidades->setBorderColor(kGratuidades);
    gratuidades->setSelectedColor(kGratuidadesFraco);
    falta->setBrush(QBrush(kFalta, Qt::BDiagPattern));
    falta->setBorderColor(kFalta);

    // The day of the month alone while it tells the days apart (a period of
    // up to a month), else day and month; a long period names one day in
    // so many, the others get distinct empty labels (an axis's categories
    // must differ).
    QStringList categorias;
    for (const DiaGrafico &d : g.dias)
        categorias << QString::number(d.data.day());
    // soDia holds when no day number repeats: 1 to 31 January are distinct, but 15 January to 20
    // February repeats 15 to 20, so day and month are shown.
    const bool soDia =
        QSet<QString>(categorias.cbegin(), categorias.cend()).size() == categorias.size();
    // passo is the number of days divided by 31, rounded up: 31 days give 1, 32 give 2, 90 give 4.
    const int passo = int((g.dias.size() + 30) / 31);
    for (int i = 0; i < g.dias.size(); ++i) {
        if (i % passo)
            categorias[i] = QString(i, QChar(0x200B));
        else if (!soDia)
            categorias[i] = diaMes(g.dias[i].data);
    }
    qint64 maior = 0;
    // At least 1, so a gap column shows even when the usual day is 0; an empty day's gap is the
    // whole height, a weak day's the rest up to it.
    const qint64 altura = std::max<qint64>(g.diaUsual, 1);
    for (const DiaGrafico &d : g.dias) {
        *pagantes << qreal(d.pagantes);
        *gratuidades << qreal(d.gratuidades);
        *falta << (d.movimento == Movimento::Normal ? 0.0 : qreal(altura - d.total()));
        // The tallest column: a day's total, or the usual day's height where a gap is stacked to
        // it.
        maior = std::max({maior, d.total(), d.movimento == Movimento::Normal ? 0 : altura});
    }
    auto *series = new QStackedBarSeries;
    series->setBarWidth(0.8);
    series->append(pagantes);
    series->append(gratuidades);
    series->append(falta);
    m_chart->addSeries(series);
    // Selection works only once the series is in the chart; it switches weak days, not empty ones,
    // to the weak colours.
    for (int i = 0; i < g.dias.size(); ++i) {
        if (g.dias[i].movimento == Movimento::Fraco) {
            pagantes->selectBar(i);
            gratuidades->selectBar(i);
        }
    }

    auto *eixoX = new QBarCategoryAxis;
    eixoX->append(categorias);
    QFont pequena = eixoX->labelsFont();
    pequena.setPointSize(7);
    eixoX->setLabelsFont(pequena);
    // Day-and-month labels are turned upright to fit.
    eixoX->setLabelsAngle(soDia ? 0 : -90);
    eixoX->setTruncateLabels(false);
    eixoX->setTitleText(QStringLiteral("Data da viagem: %1 a %2")
                            .arg(g.dias.first().data.toString(QStringLiteral("dd/MM/yyyy")),
                                 g.dias.last().data.toString(QStringLiteral("dd/MM/yyyy"))));
    eixoX->setTitleFont(pequena);
    auto *eixoY = new QValueAxis;
    eixoY->setLabelsFont(pequena);
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    // A range of at least 1 keeps the axis valid when every day is 0; applyNiceNumbers then rounds
    // it out.
    eixoY->setRange(0, qreal(std::max<qint64>(maior, 1)));
    eixoY->applyNiceNumbers();
    m_chart->addAxis(eixoX, Qt::AlignBottom);
    m_chart->addAxis(eixoY, Qt::AlignLeft);
    series->attachAxis(eixoX);
    series->attachAxis(eixoY);
    m_chart->legend()->setVisible(true);
    // The gap's entry only where a day shows one.
    const QList<QLegendMarker *> marcas = m_chart->legend()->markers(series);
    if (marcas.size() == 3)
        marcas[2]->setVisible(temDestaque());
    m_temGrafico = true;
    m_vista->setVisible(true);
}
