// The recovery copy of a 50 MB document (920,000 lines) through the real main
// window: what the window itself waits for when the copy is taken (the text
// encoded straight from the editor's store), how long the worker takes until
// the copy is on disk (written, synced, renamed), what removing it costs the
// window (on save, discard, exit), and reading a left copy back at the next
// opening. Runs offscreen, with its state folder in a private folder.
//
// The copy is a fresh 100 MB allocation whose page faults are most of what
// the window waits for; run it as the program runs, with no memory settings
// of its own.

#include "documents/recovery.h"
#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "bench_text.h"
#include "silent_boxes.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qsizetype kDocumentChars = 50LL << 20;

TformMain *g_window = nullptr;
QString g_text;

TformMain &window()
{
    if (!g_window) {
        g_window = new TformMain({QDir::tempPath() + QStringLiteral("/orvane")});
        g_window->resize(1000, 700);
        g_window->Memo1->setText(g_text);
        g_window->SetModified(true);
    }
    return *g_window;
}

// Taking the copy: all the window waits for before it answers again.
void BM_TakeCopy(benchmark::State &state)
{
    TformMain &form = window();
    for (auto _ : state) {
        form.WriteRecoveryCopy();
        state.PauseTiming();
        form.recovery->Flush();
        state.ResumeTiming();
    }
}

// From the copy taken to the copy on disk, on the worker.
void BM_CopyOnDisk(benchmark::State &state)
{
    TformMain &form = window();
    for (auto _ : state) {
        state.PauseTiming();
        form.WriteRecoveryCopy();
        state.ResumeTiming();
        form.recovery->Flush();
    }
}

// Removing the 50 MB copy, as a save or a discarded close does.
void BM_RemoveCopy(benchmark::State &state)
{
    TformMain &form = window();
    for (auto _ : state) {
        state.PauseTiming();
        form.WriteRecoveryCopy();
        form.recovery->Flush();
        state.ResumeTiming();
        form.DiscardRecoveryCopy();
    }
}

// A copy left by a process that ended without removing it (as after kill -9),
// read back and decoded as the next opening does.
void BM_ReadLeftCopy(benchmark::State &state)
{
    const QString document = QDir::tempPath() + QStringLiteral("/left.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        DocumentRecovery writer;
        writer.Keep(document, TextEncoding::None, QDateTime::currentDateTimeUtc(), {QStringView(g_text)});
        writer.Flush();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    DocumentRecovery reader;
    for (auto _ : state) {
        std::unique_ptr<LeftCopy> copy = reader.FindLeftCopy(document);
        if (!copy || copy->text.size() != g_text.size()) {
            state.SkipWithError("no left copy");
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SilentBoxes boxes;
    platform::setMessageBoxes(&boxes);
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    g_text = makeDocument(kDocumentChars, 7);
    g_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (auto *bench : {benchmark::RegisterBenchmark("take the copy, 50 MB", BM_TakeCopy),
                        benchmark::RegisterBenchmark("copy on disk, 50 MB", BM_CopyOnDisk),
                        benchmark::RegisterBenchmark("remove the copy, 50 MB", BM_RemoveCopy),
                        benchmark::RegisterBenchmark("read a left copy, 50 MB", BM_ReadLeftCopy)})
        bench->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    platform::setMessageBoxes(nullptr);
    return 0;
}
