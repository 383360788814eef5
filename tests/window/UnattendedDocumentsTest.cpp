// The files an export from the command line writes are those the window's entries write over the same rows, in
// the same view: the same cells and sheet, the same pages.
#include "WindowFixture.h"

#include "app/ProgramRun.h"
#include "common/TempDir.h"
#include "common/XlsxReader.h"

#include <QCheckBox>
#include <QProcess>
#include <QRegularExpression>

namespace {

namespace fs = std::filesystem;

// The pages' text as poppler lays it out, with the time of the refresh, which two refreshes never share, blanked.
std::string PagesText(const fs::path& File) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                   QString::fromStdString(File.string()), QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60'000) && process.exitCode() == 0) << File;
    return QString::fromUtf8(process.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} às \\d\\d:\\d\\d:\\d\\d")),
                 QStringLiteral("(hora)"))
        .toStdString();
}

TEST_F(WindowTest, TheCommandLinesWorkbookAndPdfAreTheWindows) {
    stores.Load(Store::Central, {Product(1, "ARROZ", 10, 2.5, 1.25), Product(2, "FEIJÃO CARIOCA", -3, 8.5, 6),
                                 Product(3, "AÇÚCAR CRISTAL", 4, 3, 2), Product(4, "CAFÉ", 0, 12, 9)});
    stores.Load(Store::Juazeiro, {Stock(1, 2), Stock(3, -1)});
    stores.Load(Store::Crato, {Stock(1, 4), Stock(2, 5), Stock(4, -2)});
    stores.Load(Store::SaoPedro, {Stock(2, 6)});
    Refresh();
    form.FilterBar1->Negative()->setChecked(true);
    form.SortBy(5, Qt::DescendingOrder);
    ASSERT_EQ(form.View().Shown(), 3);

    const TTempDir folder;
    const fs::path windowXlsx = folder.Path() / "janela.xlsx", windowPdf = folder.Path() / "janela.pdf";
    ASSERT_TRUE(form.Documents1->ExportXlsxTo(QString::fromStdString(windowXlsx.string())));
    ASSERT_TRUE(form.Documents1->ExportPdfTo(QString::fromStdString(windowPdf.string())));
    const fs::path lineXlsx = folder.Path() / "linha.xlsx", linePdf = folder.Path() / "linha.pdf";
    const TProgramRun run =
        RunProgram({"--config", stores.SettingsFile().string(), "--export-xlsx", lineXlsx.string(), "--export-pdf",
                    linePdf.string(), "--filter", "negative", "--sort", "ESTOQUE:desc"},
                   {{"LC_ALL", "pt_BR.UTF-8"}, {"XDG_STATE_HOME", (folder.Path() / "state").string()}});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    auto window = ReadXlsx(windowXlsx), line = ReadXlsx(lineXlsx);
    // Each says when its own refresh ended.
    window.erase("#created");
    line.erase("#created");
    EXPECT_EQ(line, window);
    // FEIJÃO, the largest total of the three below zero somewhere, first.
    EXPECT_EQ(line.at("Estoque!A2"), "n:2");
    const std::string pages = PagesText(windowPdf);
    EXPECT_EQ(PagesText(linePdf), pages);
    EXPECT_NE(pages.find("3 de 4 produtos"), std::string::npos) << pages;
}

} // namespace
