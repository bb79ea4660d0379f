// A throw-away model of the editor view we would need for the goals Qt's
// editor cannot reach: the text in one buffer with a table of line starts,
// and a fixed-pitch view that draws only the characters that are on screen.
// It has no caret, selection, undo or input methods; it only shows what
// opening, typing into a 2 MB line and painting cost when no line is ever
// laid out whole. Compare with bench_memopad's figures for TMemoPad.

#include "bench_memory.h"
#include "bench_text.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Text goes in through setText or insert, which both bring the table of line starts up to date and
// then call updateBars to refit the scroll ranges. paintEvent reads the bars back, the vertical
// one in lines and the horizontal one in pixels, and cuts the visible piece of each row straight
// out of the buffer. The benchmarks below call repaint rather than wait for the event loop, so
// painting falls inside the measured time. One view holding a single long line is shared by the
// typing and painting benchmarks, and what is typed stays in it.
class FixedView : public QAbstractScrollArea {
public:
    FixedView()
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(16);
        font.setStyleStrategy(QFont::PreferNoShaping);
        viewport()->setFont(font);
        const QFontMetricsF metrics(font);
        // The width of one space serves for every column, so all column arithmetic here relies on
        // a fixed-pitch font.
        advance = metrics.horizontalAdvance(QLatin1Char(' '));
        lineHeight = qCeil(metrics.height());
        ascent = metrics.ascent();
    }

    void setText(QString value)
    {
        text = std::move(value);
        starts.clear();
        starts.push_back(0);
        const QChar *s = text.constData();
        for (qsizetype i = 0, n = text.size(); i < n; ++i) {
            if (s[i] == QLatin1Char('\n'))
                starts.push_back(i + 1);
        }
        updateBars();
    }

    void insert(qsizetype position, const QString &piece)
    {
        text.insert(position, piece);
        // A line that starts exactly at the position keeps its start, since the piece becomes part
        // of it. With starts 0 and 3, one character inserted at 2 moves the 3 to 4, but inserted
        // at 3 moves nothing.
        const auto after = std::upper_bound(starts.begin(), starts.end(), position);
        for (auto it = after; it != starts.end(); ++it)
            *it += piece.size();
        // A typed break would add a line start; the model types none.
        updateBars();
    }

    // The bar clamps to its range, so the text must be set before scrolling.
    void scrollToColumn(qsizetype column) { horizontalScrollBar()->setValue(int(column * advance)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        painter.setPen(Qt::black);
        const int first = verticalScrollBar()->value();
        // The extra row covers one cut off at the bottom: 700 pixels at 16 per row give 43 whole
        // rows and a partial one.
        const int rows = viewport()->height() / lineHeight + 1;
        const qsizetype firstColumn = qsizetype(horizontalScrollBar()->value() / advance);
        const qsizetype columns = qsizetype(viewport()->width() / advance) + 2;
        for (int row = 0; row < rows && first + row < int(starts.size()); ++row) {
            const qsizetype start = starts[first + row];
            const qsizetype end = first + row + 1 < int(starts.size()) ? starts[first + row + 1] - 1 : text.size();
            // Lines that end left of the view are skipped. This also keeps the length below
            // positive, as mid with a negative one returns the whole rest of the text.
            if (start + firstColumn >= end)
                continue;
            const QString visible = text.mid(start + firstColumn, std::min(columns, end - start - firstColumn));
            // The start can be negative, which shows the first column partly: scrolled 25 pixels
            // with an advance of 10, column 2 is drawn at -5.
            painter.drawText(QPointF(firstColumn * advance - horizontalScrollBar()->value(),
                                     row * lineHeight + ascent),
                             visible);
        }
    }

private:
    void updateBars()
    {
        verticalScrollBar()->setRange(0, int(starts.size()) - 1);
        // Every line is measured again on each call, so an insert costs time in proportion to the
        // number of lines.
        qsizetype longest = 0;
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            longest = std::max(longest, starts[i + 1] - starts[i]);
        longest = std::max(longest, text.size() - starts.back());
        // The cap keeps the pixel width within int.
        horizontalScrollBar()->setRange(0, int(std::min<qreal>(longest * advance, 2e9)));
    }

    QString text;
    std::vector<qsizetype> starts;
    qreal advance = 8;
    int lineHeight = 16;
    qreal ascent = 12;
};

std::unique_ptr<FixedView> makeView()
{
    auto view = std::make_unique<FixedView>();
    view->resize(1000, 700);
    view->show();
    QApplication::processEvents();
    return view;
}

QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void BM_ViewOpen50MB(benchmark::State &state)
{
    const QString text = withLineFeeds(makeDocument(50 * 1000 * 1000, 1));
    for (auto _ : state) {
        auto view = makeView();
        view->setText(text);
        view->viewport()->repaint();
        state.PauseTiming();
        // Memory is read while the view still holds the text; its destruction stays untimed.
        state.counters["rssMB"] = double(residentMegabytes());
        view.reset();
        state.ResumeTiming();
    }
}

FixedView &longLineView()
{
    static std::unique_ptr<FixedView> view;
    if (!view) {
        view = makeView();
        QString line = makeDocument(2 * 1000 * 1000, 3);
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        view->setText(line);
        view->scrollToColumn(1000 * 1000);
    }
    return *view;
}

void BM_ViewOpenLongLine(benchmark::State &state)
{
    QString line = makeDocument(2 * 1000 * 1000, 3);
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (auto _ : state) {
        auto view = makeView();
        view->setText(line);
        view->viewport()->repaint();
    }
}

void BM_ViewTypeLongLine(benchmark::State &state)
{
    FixedView &view = longLineView();
    qsizetype at = 1000 * 1000;
    for (auto _ : state) {
        view.insert(at++, QStringLiteral("a"));
        view.viewport()->repaint();
    }
}

void BM_ViewPaintLongLine(benchmark::State &state)
{
    FixedView &view = longLineView();
    for (auto _ : state)
        view.viewport()->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_ViewOpen50MB", BM_ViewOpen50MB)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ViewOpenLongLine", BM_ViewOpenLongLine)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ViewTypeLongLine", BM_ViewTypeLongLine)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ViewPaintLongLine", BM_ViewPaintLongLine)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
