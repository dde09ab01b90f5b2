// Scenes of the statistics window: a count of the whole demonstration year by region (hundreds of
// slices) and by class (three), the print preview of the report, and the report and chart as the files
// an office keeps (PDF and PNG beside the pictures). Each prints how long the count and the painting take.

#include "Scenes.h"
#include "app/J_dmA.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/ListPanel.h"
#include "statistics/J_TJA.h"
#include "statistics/PieChart.h"
#include "statistics/StatisticsReport.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPrintPreviewDialog>
#include <cstdio>

namespace {

// Opens the window on the whole working year and counts by a field.
TJ_TJAForm *countedWindow(SceneContext &c, const QString &field)
{
    c.mainForm->listPanel()->showAll();
    auto *form = new TJ_TJAForm(c.dm, {}, c.mainForm);
    form->show();
    SceneContext::settle();
    auto *fields = form->findChild<QComboBox *>(QStringLiteral("hzcb1"));
    fields->setCurrentIndex(int(fields->findText(field)));
    QElapsedTimer timer;
    timer.start();
    form->Button5Click();
    std::printf("count of %d achievements by %s: %.1f ms, %lld values\n", c.dm->aq1->recordCount(),
                qPrintable(field), double(timer.nsecsElapsed()) / 1e6,
                static_cast<long long>(form->result().rows.size()));
    return form;
}

void showCount(SceneContext &c, const QString &field, const QString &name)
{
    TJ_TJAForm *form = countedWindow(c, field);
    c.save(form, name);
    form->close();
    delete form;
}

} // namespace

std::vector<Scene> statisticsScenes()
{
    const QString region = QStringLiteral("成果第一完成单位_所在地区_名称");
    return {
        {QStringLiteral("statistics-region"),
         [region](SceneContext &c) { showCount(c, region, QStringLiteral("statistics-region")); }},
        {QStringLiteral("statistics-class"),
         [](SceneContext &c) { showCount(c, QStringLiteral("分类"), QStringLiteral("statistics-class")); }},
        {QStringLiteral("statistics-preview"),
         [region](SceneContext &c) {
             TJ_TJAForm *form = countedWindow(c, region);
             QPrintPreviewDialog *preview = form->makePreview();
             preview->show();
             SceneContext::settle(400);
             c.save(preview, QStringLiteral("statistics-preview"));
             preview->close();
             delete preview;
             form->close();
             delete form;
         }},
        {QStringLiteral("statistics-files"),
         [region](SceneContext &c) {
             for (const QString &field : {region, QStringLiteral("分类")}) {
                 TJ_TJAForm *form = countedWindow(c, field);
                 const QString stem = QDir(c.outputFolder)
                                          .filePath(field == region ? QStringLiteral("statistics-region")
                                                                    : QStringLiteral("statistics-class"));
                 QElapsedTimer timer;
                 timer.start();
                 const QString pdfFailure = form->report().writePdf(stem + QStringLiteral("-report.pdf"));
                 const double pdfMs = double(timer.nsecsElapsed()) / 1e6;
                 timer.restart();
                 const QString pngFailure = PieChart::writePng(stem + QStringLiteral("-chart.png"),
                                                               form->chartTitle(), form->result());
                 std::printf("%s-report.pdf %.1f ms%s, %s-chart.png %.1f ms%s\n", qPrintable(stem), pdfMs,
                             qPrintable(pdfFailure), qPrintable(stem), double(timer.nsecsElapsed()) / 1e6,
                             qPrintable(pngFailure));
                 form->close();
                 delete form;
             }
         }},
    };
}
