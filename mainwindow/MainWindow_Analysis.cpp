// The analysis display: the stored counts of the chosen bodies summed, weighted by the
// current body weights when asked, and drawn as bar charts on AnalyzeSpace. The counting
// walk itself starts from button_searchClick (MainWindow_Search.cpp).

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "AnalysisChart.h"

void TMainWindow::ShowProperties()
{
    const int display = ui->list_analyze->currentIndex();
    if (display < 0)
        return;
    QList<int> rows;
    for (int i = 0; i < ui->list_analyze_planets->count() && i < AnalyzeRows; ++i)
        if (ui->list_analyze_planets->item(i)->isSelected())
            rows.append(i);
    const bool weighted = ui->list_analyze_weighed->currentIndex() == 1;
    const tAnalyzeSums sums = SumRows(AnalyzeResult, rows, weighted, PlanetWeights);

    QImage image = ui->AnalyzeSpace->Image();
    if (image.size() != AnalyzeSpaceSize)
        image = QImage(AnalyzeSpaceSize, QImage::Format_ARGB32_Premultiplied);
    tImageCanvas canvas(&image);
    ::ShowProperties(canvas, rAnalyzeSpace, sums, {display, weighted, int(rows.size())});
    ui->AnalyzeSpace->SetImage(image);
    ui->AnalyzeSpace->SetTextItems(&rAnalyzeSpace);
}
