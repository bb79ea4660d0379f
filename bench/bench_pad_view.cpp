// The editor engine of our own (PadText and PadView) on the cases where Qt's
// editor falls short, measured the way bench_memopad measures TMemoPad: a
// 1000 x 700 view in DejaVu Sans Mono 16 px, each action with its repaint.
// Run it alone: the 50 MB case reports the process's peak memory, which
// holds only while nothing larger ran before it.

#include "bench_memory.h"
#include "bench_text.h"
#include "pad/pad_view.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<PadView> makeView()
{
    auto view = std::make_unique<PadView>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::PreferNoShaping);
    view->setFont(font);
    view->setFixedSize(1000, 700);
    view->show();
    QApplication::processEvents();
    return view;
}

QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The text is made outside the timing; the view takes it over whole, as the
// loader would hand it its decoded text.
void BM_Open50MB(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QString text = withLineFeeds(makeDocument(50 * 1000 * 1000, 1));
        const long before = residentMegabytes();
        state.ResumeTiming();
        auto view = makeView();
        view->setPlainText(std::move(text));
        view->viewport()->repaint();
        state.PauseTiming();
        state.counters["rssMB"] = double(residentMegabytes());
        state.counters["rssBeforeMB"] = double(before);
        state.counters["peakMB"] = double(statusKilobytes("VmHWM:") / 1024);
        // Ctrl+End and a key typed there: the table of line starts and the
        // gap buffer at the far end of the text.
        sendKey(view.get(), Qt::Key_End, Qt::ControlModifier);
        sendKey(view.get(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        view->viewport()->repaint();
        state.counters["peakAfterEditMB"] = double(statusKilobytes("VmHWM:") / 1024);
        view.reset();
        state.ResumeTiming();
    }
}

std::unique_ptr<PadView> longLine;

PadView &longLineView()
{
    if (!longLine) {
        longLine = makeView();
        longLine->setPlainText(makeLongLine());
        longLine->setCursorPosition(1000 * 1000);
        longLine->ensureCursorVisible();
        longLine->viewport()->repaint();
    }
    return *longLine;
}

void BM_OpenLongLine(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QString line = makeLongLine();
        state.ResumeTiming();
        auto view = makeView();
        view->setPlainText(std::move(line));
        view->viewport()->repaint();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

void BM_LongLineType(benchmark::State &state)
{
    PadView &view = longLineView();
    for (auto _ : state) {
        sendKey(&view, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        view.viewport()->repaint();
    }
}

void BM_LongLineBackspace(benchmark::State &state)
{
    PadView &view = longLineView();
    for (auto _ : state) {
        sendKey(&view, Qt::Key_Backspace, Qt::NoModifier);
        view.viewport()->repaint();
    }
}

void BM_LongLineCaretStep(benchmark::State &state)
{
    PadView &view = longLineView();
    for (auto _ : state) {
        sendKey(&view, Qt::Key_Right, Qt::NoModifier);
        view.viewport()->repaint();
    }
}

void BM_LongLineSelectToEnd(benchmark::State &state)
{
    PadView &view = longLineView();
    for (auto _ : state) {
        state.PauseTiming();
        view.setCursorPosition(1000 * 1000);
        view.ensureCursorVisible();
        view.viewport()->repaint();
        state.ResumeTiming();
        sendKey(&view, Qt::Key_End, Qt::ShiftModifier);
        view.viewport()->repaint();
    }
}

void BM_LongLineUndo(benchmark::State &state)
{
    PadView &view = longLineView();
    for (auto _ : state) {
        state.PauseTiming();
        view.setCursorPosition(1000 * 1000);
        view.ensureCursorVisible();
        sendKey(&view, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        view.viewport()->repaint();
        state.ResumeTiming();
        sendKey(&view, Qt::Key_Z, Qt::ControlModifier);
        view.viewport()->repaint();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // First, so that the peak it reports is its own.
    benchmark::RegisterBenchmark("BM_Open50MB", BM_Open50MB)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenLongLine", BM_OpenLongLine)->Iterations(3)->Unit(benchmark::kMillisecond);
    for (const auto &[name, function] :
         {std::pair{"BM_LongLineType", BM_LongLineType}, std::pair{"BM_LongLineBackspace", BM_LongLineBackspace},
          std::pair{"BM_LongLineCaretStep", BM_LongLineCaretStep},
          std::pair{"BM_LongLineSelectToEnd", BM_LongLineSelectToEnd},
          std::pair{"BM_LongLineUndo", BM_LongLineUndo}})
        benchmark::RegisterBenchmark(name, function)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The view must go before the application object.
    longLine.reset();
    return 0;
}
