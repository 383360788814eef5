#include "window/ExportProgressBox.h"

#include <QProgressDialog>

bool ExportWithProgressBox(QWidget* Parent, const QString& Title, const QString& Path, int Rows, int DelayMs,
                           const std::function<void(bool UserInput)>& HandleEvents,
                           const std::function<bool(const TExportProgress&)>& Export) {
    return RunWithProgressBox(Parent, Title, QStringLiteral("Exportando ") + Path, Rows, DelayMs, HandleEvents, Export);
}

bool RunWithProgressBox(QWidget* Parent, const QString& Title, const QString& Text, int Steps, int DelayMs,
                        const std::function<void(bool UserInput)>& HandleEvents,
                        const std::function<bool(const TExportProgress&)>& Work) {
    // One step more than the rows: the box stays, its cancel live, while a workbook is packed after its last row,
    // and closes with the export rather than at the last row.
    QProgressDialog progress(Text, QStringLiteral("Cancelar"), 0, Steps + 1, Parent);
    progress.setWindowTitle(Title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(DelayMs);
    progress.setValue(0);
    return Work([&progress, &HandleEvents](int RowsWritten) {
        progress.setValue(RowsWritten);
        // The box handles the events only when its value moves; a workbook being packed holds it still.
        HandleEvents(progress.isVisible());
        return !progress.wasCanceled();
    });
}
