#pragma once
// Paying and gratuity passengers by trip date over a period, as stacked
// bars. A day without passengers, or far below the period's usual day,
// stands out in another colour with a hatched column up to the usual day,
// and is named in the text below the chart.
#include "dailycounts.h"

#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QStackedBarSeries;
class QValueAxis;

class DailyChart : public QWidget
{
    Q_OBJECT
public:
    explicit DailyChart(QWidget *parent = nullptr);

    // Draws the period's days.
    void mostra(const GraficoPeriodo &grafico);
    // No chart: only a text (no period, not generated, counting...).
    void mostraAviso(const QString &texto);

    const GraficoPeriodo &grafico() const { return m_grafico; }
    bool temGrafico() const { return m_temGrafico; }
    // The text under the chart (or in its place).
    QString aviso() const;
    // True when the chart shows a day without or with few passengers.
    bool temDestaque() const;

    // The text that names the days that stand out.
    static QString textoDestaques(const GraficoPeriodo &grafico);

    QChart *chart() const { return m_chart; }

private:
    void limpa();

    QChartView *m_vista;
    QChart *m_chart;
    QLabel *m_aviso;
    GraficoPeriodo m_grafico;
    bool m_temGrafico = false;
};
