#include "window/PdfExport.h"

#include "window/ProgramName.h"
#include "window/StockPages.h"

#include <QBuffer>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <exception>

namespace {

// The writer's bytes into the side file. The first failure stops the writing and is raised once the writer has let
// go of the device: an exception must not cross the toolkit's drawing.
class TSideFileDevice : public QIODevice {
public:
    explicit TSideFileDevice(TSideFile& File) : file_(File) { open(QIODevice::WriteOnly); }

    void RaiseFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* Data, qint64 Size) override {
        if (failure_) return -1;
        try {
            file_.Write({Data, static_cast<size_t>(Size)});
            return Size;
        } catch (...) {
            failure_ = std::current_exception();
            return -1;
        }
    }

private:
    TSideFile& file_;
    std::exception_ptr failure_;
};

void SetUp(QPdfWriter& Writer) {
    Writer.setPageLayout(StockPageLayout());
    Writer.setTitle(QString::fromUtf8(PrintedTitle));
    Writer.setCreator(QString::fromUtf8(ProgramName));
}

} // namespace

QPageLayout StockPageLayout() {
    return {QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter};
}

int PdfPageCount(const TPagesFor& PagesFor) {
    QBuffer nowhere;
    QPdfWriter writer(&nowhere);
    SetUp(writer);
    return PagesFor(writer).PageCount();
}

bool ExportPdf(const std::filesystem::path& Path, const TPagesFor& PagesFor, const TExportProgress& Progress) {
    TSideFile file(Path);
    TSideFileDevice device(file);
    QPdfWriter writer(&device);
    SetUp(writer);
    const TStockPages pages = PagesFor(writer);
    {
        QPainter painter;
        if (!painter.begin(&writer)) file.Fail("não foi possível gerar o PDF");
        if (!pages.Paint(writer, painter, Progress)) return false;
        painter.end();
    }
    device.RaiseFailure();
    file.Commit();
    // The file is complete: a stop asked for now comes too late to matter.
    Progress(pages.PageCount());
    return true;
}
