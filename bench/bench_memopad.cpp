// Cost of the editor's unit conversions and caret queries on a 50 MB document,
// without and with word wrap, and of switching word wrap on a 10 MB document.
// The caret-only status refresh and the link search on mouse move make these
// calls on every key and mouse event, so each must stay O(log n).

#include "editor/Tmemopad.h"
#include "editor/caret_helpers.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>

#include "bench_memory.h"
#include "bench_text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int QueryCount = 4096;

std::unique_ptr<TMemoPad> makeMemo()
{
    auto memo = std::make_unique<TMemoPad>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(16);
    // As the main window sets its fonts.
    font.setStyleStrategy(QFont::PreferNoShaping);
    memo->setFont(font);
    memo->setFixedSize(1000, 700);
    memo->show();
    QApplication::processEvents();
    return memo;
}

struct Workload {
    std::unique_ptr<TMemoPad> memo;
    QString text;
    std::vector<int> indices; // random character indices
    std::vector<int> lines;   // random display lines of the current wrap mode
    std::vector<QPoint> points;

    void pickQueries()
    {
        QRandomGenerator random(7);
        indices.clear();
        lines.clear();
        points.clear();
        const int length = memo->textLength();
        const int lineCount = memo->getLineCount();
        const QRect view = memo->viewport()->rect();
        for (int i = 0; i < QueryCount; ++i) {
            indices.push_back(int(random.bounded(length + 1)));
            lines.push_back(int(random.bounded(lineCount)));
            points.emplace_back(int(random.bounded(view.width())), int(random.bounded(view.height())));
        }
    }
};

Workload bigWorkload;
Workload switchWorkload;

Workload &big()
{
    Workload &workload = bigWorkload;
    if (!workload.memo) {
        workload.memo = makeMemo();
        workload.text = makeDocument(50 * 1000 * 1000, 1);
        workload.memo->setText(workload.text);
        workload.pickQueries();
    }
    return workload;
}

// The 50 MB document in the wrap mode of the benchmark's argument, laid out.
Workload &big(const benchmark::State &state)
{
    Workload &w = big();
    const bool wrap = state.range(0) != 0;
    if (w.memo->wordWrap() != wrap) {
        w.memo->setWordWrap(wrap);
        w.pickQueries();
    }
    return w;
}

void BM_SetText50MB(benchmark::State &state)
{
    Workload &w = big();
    w.memo->setWordWrap(false);
    for (auto _ : state)
        w.memo->setText(w.text);
    state.counters["lines"] = w.memo->getLineCount();
    state.counters["rssMB"] = double(residentMegabytes());
    w.pickQueries();
}

void BM_Text50MB(benchmark::State &state)
{
    Workload &w = big();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.memo->text());
}

// Ctrl+W at the top of a 50 MB document, as the window does it: capture,
// switch, restore, the caret's line for the status bar, one paint.
void BM_WrapSwitchAtTop50MB(benchmark::State &state)
{
    Workload &w = big();
    for (auto _ : state) {
        state.PauseTiming();
        w.memo->setWordWrap(false);
        w.memo->setSelStart(0);
        w.memo->scrollCaret();
        const ViewState view = CaptureViewState(*w.memo);
        state.ResumeTiming();
        w.memo->setWordWrap(true);
        RestoreViewState(*w.memo, view);
        benchmark::DoNotOptimize(w.memo->lineFromChar(w.memo->selStart()));
        w.memo->viewport()->repaint();
    }
    state.counters["rssMB"] = double(residentMegabytes());
    w.memo->setWordWrap(false);
}

// The first query under word wrap lays out every block up to the one it
// needs; this one needs the last block.
void BM_FirstWrapLayout50MB(benchmark::State &state)
{
    Workload &w = big();
    w.memo->setWordWrap(false);
    for (auto _ : state) {
        w.memo->setWordWrap(true);
        benchmark::DoNotOptimize(w.memo->getLineCount());
    }
    state.counters["lines"] = w.memo->getLineCount();
    state.counters["rssMB"] = double(residentMegabytes());
    w.pickQueries();
}

// Width changes under word wrap, as dragging the window's edge makes them,
// each with its repaint; the resident size after.
void BM_WrapResize50MB(benchmark::State &state)
{
    Workload &w = big();
    w.memo->setWordWrap(true);
    const QSize size = w.memo->size();
    int step = 0;
    for (auto _ : state) {
        w.memo->setFixedSize(size.width() - 40 * (++step % 2), size.height());
        QApplication::processEvents();
        w.memo->viewport()->repaint();
    }
    state.counters["rssMB"] = double(residentMegabytes());
    w.memo->setFixedSize(size);
    QApplication::processEvents();
    w.memo->setWordWrap(false);
}

void BM_LineFromChar(benchmark::State &state)
{
    Workload &w = big(state);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.memo->lineFromChar(w.indices[i++ % QueryCount]));
}

void BM_LineIndex(benchmark::State &state)
{
    Workload &w = big(state);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.memo->lineIndex(w.lines[i++ % QueryCount]));
}

void BM_SetSelStart(benchmark::State &state)
{
    Workload &w = big(state);
    size_t i = 0;
    for (auto _ : state)
        w.memo->setSelStart(w.indices[i++ % QueryCount]);
}

// A caret move inside the visible page, as arrow keys and clicks make them.
void BM_SetSelStartInView(benchmark::State &state)
{
    Workload &w = big(state);
    w.memo->setSelStart(0);
    w.memo->scrollCaret();
    w.memo->lineScroll(w.lines[2]);
    const int first = w.memo->lineIndex(w.memo->firstVisibleLine());
    const int span = w.memo->lineIndex(w.memo->firstVisibleLine() + 20) - first;
    size_t i = 0;
    for (auto _ : state)
        w.memo->setSelStart(first + w.indices[i++ % QueryCount] % span);
}

void BM_SelStart(benchmark::State &state)
{
    Workload &w = big(state);
    w.memo->setSelStart(w.indices[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.memo->selStart());
}

// What the caret-only status refresh does after a key or mouse event.
void BM_CaretMoveAndLineOfChar(benchmark::State &state)
{
    Workload &w = big(state);
    size_t i = 0;
    for (auto _ : state) {
        w.memo->setSelStart(w.indices[i++ % QueryCount]);
        int lineStart = 0;
        benchmark::DoNotOptimize(LineOfChar(*w.memo, w.memo->selStart(), lineStart));
        benchmark::DoNotOptimize(w.memo->selLength());
    }
}

// The hit test of every mouse move, deep in the document.
void BM_CharFromPos(benchmark::State &state)
{
    Workload &w = big(state);
    w.memo->setSelStart(0);
    w.memo->scrollCaret();
    w.memo->lineScroll(w.lines[1]);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.memo->charFromPos(w.points[i++ % QueryCount]));
}

void BM_LineText(benchmark::State &state)
{
    Workload &w = big(state);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(w.memo->lineText(w.lines[i++ % QueryCount]));
}

Workload &wrapSwitch()
{
    Workload &workload = switchWorkload;
    if (!workload.memo) {
        workload.memo = makeMemo();
        workload.memo->setText(makeDocument(10 * 1000 * 1000, 2));
        workload.memo->setWordWrap(false);
    }
    return workload;
}

// Ctrl+W in the middle of a 10 MB document: capture, switch, restore. The
// restore lays out the blocks above the first visible line.
void BM_WrapSwitchRestoreMiddle10MB(benchmark::State &state)
{
    Workload &w = wrapSwitch();
    for (auto _ : state) {
        state.PauseTiming();
        w.memo->setWordWrap(false);
        w.memo->setSelStart(0);
        w.memo->scrollCaret();
        w.memo->lineScroll(w.memo->getLineCount() / 2);
        const ViewState view = CaptureViewState(*w.memo);
        state.ResumeTiming();
        w.memo->setWordWrap(true);
        RestoreViewState(*w.memo, view);
    }
}

// Switching wrap on and counting every display line of 10 MB.
void BM_WrapSwitchFullCount10MB(benchmark::State &state)
{
    Workload &w = wrapSwitch();
    for (auto _ : state) {
        state.PauseTiming();
        w.memo->setWordWrap(false);
        state.ResumeTiming();
        w.memo->setWordWrap(true);
        benchmark::DoNotOptimize(w.memo->getLineCount());
    }
}

// Switching wrap off again: no layout is needed for block lines.
void BM_WrapSwitchOff10MB(benchmark::State &state)
{
    Workload &w = wrapSwitch();
    for (auto _ : state) {
        state.PauseTiming();
        w.memo->setWordWrap(true);
        w.memo->getLineCount();
        const ViewState view = CaptureViewState(*w.memo);
        state.ResumeTiming();
        w.memo->setWordWrap(false);
        RestoreViewState(*w.memo, view);
    }
}

// One line of 2 MB, unwrapped: a typed character, a caret step and a
// selection to the line's end, each with the repaint it causes.
Workload longLineWorkload;

Workload &longLine()
{
    Workload &workload = longLineWorkload;
    if (!workload.memo) {
        workload.memo = makeMemo();
        workload.memo->setText(makeLongLine());
        workload.memo->setSelStart(1000 * 1000);
        workload.memo->viewport()->repaint();
    }
    return workload;
}

void BM_LongLineType(benchmark::State &state)
{
    Workload &w = longLine();
    for (auto _ : state) {
        sendKey(w.memo.get(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        w.memo->viewport()->repaint();
    }
}

void BM_LongLineCaretStep(benchmark::State &state)
{
    Workload &w = longLine();
    for (auto _ : state) {
        sendKey(w.memo.get(), Qt::Key_Right, Qt::NoModifier);
        w.memo->viewport()->repaint();
    }
}

void BM_LongLineSelectToEnd(benchmark::State &state)
{
    Workload &w = longLine();
    for (auto _ : state) {
        state.PauseTiming();
        w.memo->setSelStart(1000 * 1000);
        w.memo->viewport()->repaint();
        state.ResumeTiming();
        sendKey(w.memo.get(), Qt::Key_End, Qt::ShiftModifier);
        w.memo->viewport()->repaint();
    }
}

// Argument 0: no word wrap, 1: word wrap.
void registerQueries(int wrap)
{
    benchmark::RegisterBenchmark("BM_LineFromChar", BM_LineFromChar)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_LineIndex", BM_LineIndex)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_SelStart", BM_SelStart)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_SetSelStart", BM_SetSelStart)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_SetSelStartInView", BM_SetSelStartInView)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_CaretMoveAndLineOfChar", BM_CaretMoveAndLineOfChar)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_CharFromPos", BM_CharFromPos)->Arg(wrap);
    benchmark::RegisterBenchmark("BM_LineText", BM_LineText)->Arg(wrap);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    benchmark::RegisterBenchmark("BM_SetText50MB", BM_SetText50MB)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Text50MB", BM_Text50MB)->Iterations(3)->Unit(benchmark::kMillisecond);
    registerQueries(0);
    benchmark::RegisterBenchmark("BM_WrapSwitchAtTop50MB", BM_WrapSwitchAtTop50MB)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FirstWrapLayout50MB", BM_FirstWrapLayout50MB)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    registerQueries(1);
    benchmark::RegisterBenchmark("BM_WrapResize50MB", BM_WrapResize50MB)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WrapSwitchRestoreMiddle10MB", BM_WrapSwitchRestoreMiddle10MB)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WrapSwitchFullCount10MB", BM_WrapSwitchFullCount10MB)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WrapSwitchOff10MB", BM_WrapSwitchOff10MB)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);

    for (const auto &[name, function] :
         {std::pair{"BM_LongLineType", BM_LongLineType}, std::pair{"BM_LongLineCaretStep", BM_LongLineCaretStep},
          std::pair{"BM_LongLineSelectToEnd", BM_LongLineSelectToEnd}})
        benchmark::RegisterBenchmark(name, function)->Iterations(5)->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The editors must go before the application object.
    bigWorkload = Workload();
    switchWorkload = Workload();
    longLineWorkload = Workload();
    return 0;
}
