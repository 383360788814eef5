#pragma once

#include "stock/ExportFile.h"

#include <QString>

#include <functional>

class QWidget;

// Runs an export of Rows rows to Path under a window-modal progress box with a cancel, titled Title, that shows
// once the export has taken DelayMs. The export hears through the function it is given, which answers false once
// the box was cancelled; the window handles its events meanwhile through HandleEvents, told whether what the user
// does may be handled too: only once the box shows, which stands modal over the window. Until then a refresh, a sort
// or a deletion would change the rows being written. Returns what the export returns: false when it was cancelled.
bool ExportWithProgressBox(QWidget* Parent, const QString& Title, const QString& Path, int Rows, int DelayMs,
                           const std::function<void(bool UserInput)>& HandleEvents,
                           const std::function<bool(const TExportProgress&)>& Export);
// The same for any long work of Steps steps, the box telling Text.
bool RunWithProgressBox(QWidget* Parent, const QString& Title, const QString& Text, int Steps, int DelayMs,
                        const std::function<void(bool UserInput)>& HandleEvents,
                        const std::function<bool(const TExportProgress&)>& Work);
