/*
 * Draws a made-up stock table into a PDF file, one drawText call per cell, with QPainter on a
 * QPdfWriter. Each row is worked out from its number just before it is drawn, so no table is held
 * in memory and the same row count gives the same rows. The layout is fixed once, in the writer's
 * dots, before the first page, which lets every page print the total.
 */
#include "plain_pdf.h"

#include <QFile>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

const char* const Words[] = {"AÇÚCAR", "CRISTAL", "FEIJÃO",  "CARIOCA",  "ARROZ", "PARBOILIZADO", "ÓLEO",
                             "SOJA",   "CAFÉ",    "TORRADO", "MOÍDO",    "LEITE", "INTEGRAL",     "MACARRÃO",
                             "SÃO",    "JOÃO",    "FARINHA", "MANDIOCA", "SABÃO", "EM PÓ"};
constexpr int WordCount = sizeof(Words) / sizeof(Words[0]);
// Titles, Pixels and the cells of a row share one column order; the loops count to 12 by hand, so
// a new column must be added to all of them.
const char* const Titles[] = {"CÓDIGO",  "DESCRIÇÃO", "UND",      "CUSTO",     "PREÇO",           "ESTOQUE",
                              "CENTRAL", "CRATO",     "JUAZEIRO", "SÃO PEDRO", "TOT.PREÇO VENDA", "TOT.PREÇO CUSTO"};
const int Pixels[] = {64, 259, 39, 64, 64, 64, 64, 64, 64, 64, 100, 100};
const QColor Tints[] = {QColor(255, 255, 128), QColor(224, 238, 224), QColor(248, 229, 211)};
const int Tinted[] = {5, 10, 11};

} // namespace

int PlainPdfWrite(const char* Path, int Rows) {
    QFile file(QString::fromUtf8(Path));
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // Set before width and height are read below, since they measure the area inside these
    // margins.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7.5);
    QFont bold = font;
    bold.setBold(true);
    QFont header = bold;
    header.setPointSizeF(11);
    // Measured against the writer, so that row heights come out in its dots and not the screen's.
    const QFontMetricsF metrics(font, &writer);
    const double width = writer.width(), height = writer.height();
    const double rowHeight = std::ceil(metrics.height() * 1.3), headerHeight = 3 * rowHeight;
    const int rowsPerPage = static_cast<int>((height - headerHeight - rowHeight) / rowHeight);
    // Rounds up: at 50 rows a page, 101 rows give (101 + 49) / 50 = 3 pages. No rows give 0, and
    // the loop draws nothing.
    const int pages = (Rows + rowsPerPage - 1) / rowsPerPage;
    // Column edges: the widths add up to 1010, so over 1030 the last edge falls at about 98% of
    // the page width.
    double lefts[13] = {0};
    for (int column = 0; column < 12; ++column)
        lefts[column + 1] = lefts[column] + width * Pixels[column] / 1030.0;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const auto money = [&brazil](double Value) { return brazil.toString(Value, 'f', 2); };
    const auto count = [](int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); };
    for (int page = 1, code = 1; page <= pages; ++page) {
        // The painter already starts on a first page; a new one here would leave it blank.
        if (page > 1) writer.newPage();
        painter.setFont(header);
        painter.drawText(QRectF(0, 0, width, rowHeight * 2), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Estoque consolidado"));
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, width, rowHeight * 2), Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("Atualizado em 13/12/2026 às 20:00:00"));
        painter.drawText(QRectF(0, 0, width, rowHeight * 2), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Página %1 de %2").arg(page).arg(pages));
        painter.drawLine(QPointF(0, rowHeight * 2), QPointF(width, rowHeight * 2));
        double top = headerHeight;
        painter.setFont(bold);
        for (int column = 0; column < 12; ++column)
            painter.drawText(QRectF(lefts[column], top, lefts[column + 1] - lefts[column], rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(Titles[column]));
        top += rowHeight;
        const int onPage = std::min(rowsPerPage, Rows - code + 1);
        // Filled before the text, which would otherwise be covered, and only as far down as the
        // page has rows.
        for (int tint = 0; tint < 3; ++tint)
            painter.fillRect(
                QRectF(lefts[Tinted[tint]], top, lefts[Tinted[tint] + 1] - lefts[Tinted[tint]], onPage * rowHeight),
                Tints[tint]);
        painter.setFont(font);
        for (int row = 0; row < onPage; ++row, ++code, top += rowHeight) {
            // Row 100 has 15 + 0 + 1 + 1 = 17 in stock at a price of 59, so its sale total prints
            // as 1.003,00.
            const int qt1 = code % 17, qt2 = code % 5, qt3 = code % 3, qt4 = code % 11, qt = qt1 + qt2 + qt3 + qt4;
            const double cost = code * 0.37, price = code * 0.59;
            const QString cells[12] = {
                QString::number(code),
                QString::fromUtf8(Words[code % WordCount]) + ' ' + QString::fromUtf8(Words[(code / 7) % WordCount]) +
                    ' ' + QString::fromUtf8(Words[(code / 49) % WordCount]) + ' ' + QString::number(code),
                QStringLiteral("UN"),
                money(cost),
                money(price),
                QString::number(qt),
                count(qt1),
                count(qt2),
                count(qt3),
                count(qt4),
                money(qt * price),
                money(qt * cost)};
            for (int column = 0; column < 12; ++column) {
                const Qt::Alignment side = column == 1 || column == 2 ? Qt::AlignLeft : Qt::AlignRight;
                painter.drawText(QRectF(lefts[column] + 2, top, lefts[column + 1] - lefts[column] - 4, rowHeight),
                                 static_cast<int>(side | Qt::AlignVCenter), cells[column]);
            }
        }
    }
    // Completes the document while the file, declared first and so destroyed last, is still there.
    painter.end();
    return pages;
}
