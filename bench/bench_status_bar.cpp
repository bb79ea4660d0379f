// Cost of the caret-only status refresh, which runs on every key and mouse
// event in the editor, with the caret near the end of a 50 MB document,
// without and with word wrap. The full refresh is measured beside it.
//
// The main window runs with its own settings: XDG_CONFIG_HOME and TEMP point
// into a temporary folder, so the user's settings are never read or written.

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench_text.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TformMain> form;
    QString file;
};

Fixture fixture;

TformMain &form()
{
    if (!fixture.form) {
        fixture.form = std::make_unique<TformMain>(
            QStringList{fixture.folder->filePath(QStringLiteral("orvane"))});
        TformMain &f = *fixture.form;
        f.show();
        QApplication::processEvents();
        f.Memo1->setText(makeDocument(50 * 1000 * 1000, 1));
        fixture.file = fixture.folder->filePath(QStringLiteral("big.txt"));
        QFile file(fixture.file);
        if (file.open(QIODevice::WriteOnly))
            file.write("placeholder");
        f.currentFile = fixture.file;
        // Every panel on, the selection length included.
        SettingsCatalogue &s = f.settings();
        for (SettingsValue *item : {&s.showStatusBarItemCaret, &s.showStatusBarItemSelLength,
                                    &s.showStatusBarItemReadOnly, &s.showStatusBarItemInputMode,
                                    &s.showStatusBarItemUnicode, &s.showStatusBarItemFileSize,
                                    &s.showStatusBarItemPath})
            f.SetSetting(*item, QStringLiteral("1"));
    }
    return *fixture.form;
}

// The document in the wrap mode of the benchmark's argument.
TformMain &formIn(const benchmark::State &state)
{
    TformMain &f = form();
    const bool wrap = state.range(0) != 0;
    if (f.Memo1->wordWrap() != wrap)
        f.ApplyWordWrap(wrap);
    return f;
}

int nearEnd(const TformMain &f)
{
    return f.Memo1->textLength() - 1000;
}

// The first caret refresh after word wrap came on: the editor lays out every
// block up to the caret's once.
void BM_FirstCaretRefreshAfterWrap(benchmark::State &state)
{
    TformMain &f = form();
    for (auto _ : state) {
        state.PauseTiming();
        f.ApplyWordWrap(false);
        f.Memo1->setSelStart(nearEnd(f));
        f.ApplyWordWrap(true);
        state.ResumeTiming();
        f.RefreshStatusBar(true);
    }
}

// The steady cost: the caret stays near the end, nothing selected.
void BM_CaretRefresh(benchmark::State &state)
{
    TformMain &f = formIn(state);
    f.Memo1->setSelStart(nearEnd(f));
    f.RefreshStatusBar(true);
    for (auto _ : state)
        f.RefreshStatusBar(true);
    state.counters["lines"] = f.Memo1->getLineCount();
}

// With 4000 characters selected, whose line breaks are counted each time.
void BM_CaretRefreshSelection4000(benchmark::State &state)
{
    TformMain &f = formIn(state);
    f.Memo1->setSel(nearEnd(f) - 4000, nearEnd(f));
    f.RefreshStatusBar(true);
    for (auto _ : state)
        f.RefreshStatusBar(true);
}

// A selection far beyond the counting limit: the text is not read.
void BM_CaretRefreshSelectionAll(benchmark::State &state)
{
    TformMain &f = formIn(state);
    f.Memo1->setSel(0, f.Memo1->textLength());
    f.RefreshStatusBar(true);
    for (auto _ : state)
        f.RefreshStatusBar(true);
}

// Caret moves among positions near the end (as arrow keys and clicks make
// them) followed by the refresh; the move is part of the cost measured.
void BM_CaretMoveAndRefresh(benchmark::State &state)
{
    TformMain &f = formIn(state);
    QRandomGenerator random(3);
    std::vector<int> positions;
    for (int i = 0; i < 1024; ++i)
        positions.push_back(nearEnd(f) - int(random.bounded(20000)));
    size_t i = 0;
    for (auto _ : state) {
        f.Memo1->setSelStart(positions[i++ % positions.size()]);
        f.RefreshStatusBar(true);
    }
}

// For comparison: the full refresh reads the file's mode and size too.
void BM_FullRefresh(benchmark::State &state)
{
    TformMain &f = formIn(state);
    f.Memo1->setSelStart(nearEnd(f));
    for (auto _ : state)
        f.RefreshStatusBar(false);
}

} // namespace

int main(int argc, char **argv)
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return 1;
    // Before anything asks for the settings' location.
    qputenv("XDG_CONFIG_HOME", folder->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TEMP", folder->path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fixture.folder = std::move(folder);
    benchmark::Initialize(&argc, argv);

    for (int wrap : {0, 1}) {
        benchmark::RegisterBenchmark("BM_CaretRefresh", BM_CaretRefresh)->Arg(wrap);
        benchmark::RegisterBenchmark("BM_CaretRefreshSelection4000", BM_CaretRefreshSelection4000)
            ->Arg(wrap);
        benchmark::RegisterBenchmark("BM_CaretRefreshSelectionAll", BM_CaretRefreshSelectionAll)
            ->Arg(wrap);
        benchmark::RegisterBenchmark("BM_CaretMoveAndRefresh", BM_CaretMoveAndRefresh)->Arg(wrap);
        benchmark::RegisterBenchmark("BM_FullRefresh", BM_FullRefresh)->Arg(wrap);
    }
    benchmark::RegisterBenchmark("BM_FirstCaretRefreshAfterWrap", BM_FirstCaretRefreshAfterWrap)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window goes before the application object.
    fixture.form.reset();
    fixture.folder.reset();
    return 0;
}
