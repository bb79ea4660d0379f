// Start-up with a large registry hive, and the hive's own reads and writes.
//
// The main window reads its settings one at a time, about 80 reads of the
// hive, so start-up time shows whether a read reuses the parsed file.
//
//   StartupWithHive/0      the hive a first start leaves (its version alone)
//   StartupWithHive/1      the same with further values up to 1 MB, all in
//                          the settings key (the hardest shape: one key
//                          with very many values)
//   StartupWithHive/10     up to 10 MB
//   HiveFirstRead/MB       one read of a hive not read before: the parse
//   HiveRead/MB            one read of an unchanged hive read before
//   HiveWrite/MB           one changed value: the file rewritten and synced
//
// Each start constructs the real main window offscreen, with the hive in
// $XDG_CONFIG_HOME/orvane/registry.reg of a temporary folder: the user's own
// settings are never read or written. Before each start the hive file is put
// in place anew (a new file, as after a restart) with a modification time an
// hour back, as a hive has that was last written in an earlier session.

#include "main/form01_main.h"
#include "platform/registry_hive.h"
#include "platform/seams.h"
#include "silent_boxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kSettingsKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane");

QString g_programFolder;
QByteArray g_baseHive;  // as the first start leaves it

QString hivePath()
{
    return RegistryHive::DefaultPath();
}

std::unique_ptr<TformMain> startWindow()
{
    auto form = std::make_unique<TformMain>(QStringList{g_programFolder + QStringLiteral("/orvane")});
    form->show();
    QApplication::processEvents();
    return form;
}

// The base hive with further values in the settings key up to megabytes.
QByteArray hiveOfSize(int megabytes)
{
    if (megabytes == 0)
        return g_baseHive;
    const QByteArray header = "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n";
    const qsizetype at = g_baseHive.indexOf(header);
    if (at < 0)
        return QByteArray();
    const qsizetype target = qsizetype(megabytes) << 20;
    QByteArray filler;
    filler.reserve(target);
    for (int i = 0; g_baseHive.size() + filler.size() < target; ++i)
        filler += "\"historyEntry" + QByteArray::number(i) + "\"=\"C:\\\\Users\\\\someone\\\\Documents\\\\file"
            + QByteArray::number(i) + ".nfo\"\r\n";
    return g_baseHive.left(at + header.size()) + filler + g_baseHive.mid(at + header.size());
}

// A new file in the hive's place, last modified an hour ago.
bool placeHive(const QByteArray &bytes)
{
    const QString temporary = hivePath() + QStringLiteral(".bench");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, QFile::encodeName(temporary).constData(), times, 0) != 0)
        return false;
    return ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(hivePath()).constData()) == 0;
}

void BM_StartupWithHive(benchmark::State &state)
{
    const QByteArray hive = hiveOfSize(int(state.range(0)));
    if (hive.isEmpty()) {
        state.SkipWithError("no settings key in the hive of a first start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!placeHive(hive)) {
            state.SkipWithError("cannot write the hive");
            break;
        }
        state.ResumeTiming();
        std::unique_ptr<TformMain> form = startWindow();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["hiveKB"] = double(hive.size()) / 1024;
}
BENCHMARK(BM_StartupWithHive)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HiveFirstRead(benchmark::State &state)
{
    const QByteArray hive = hiveOfSize(int(state.range(0)));
    RegistryHive registry(hivePath());
    for (auto _ : state) {
        state.PauseTiming();
        placeHive(hive);
        state.ResumeTiming();
        QString data;
        benchmark::DoNotOptimize(registry.readValue(kSettingsKey, QStringLiteral("currentVersion"), &data));
    }
    state.SetBytesProcessed(state.iterations() * hive.size());
}
BENCHMARK(BM_HiveFirstRead)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HiveRead(benchmark::State &state)
{
    placeHive(hiveOfSize(int(state.range(0))));
    RegistryHive registry(hivePath());
    QString data;
    registry.readValue(kSettingsKey, QStringLiteral("currentVersion"), &data);
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.readValue(kSettingsKey, QStringLiteral("currentVersion"), &data));
}
BENCHMARK(BM_HiveRead)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_HiveWrite(benchmark::State &state)
{
    placeHive(hiveOfSize(int(state.range(0))));
    RegistryHive registry(hivePath());
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.setString(kSettingsKey, QStringLiteral("wordWrap"), QString::number(++round % 2)));
}
BENCHMARK(BM_HiveWrite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    QTemporaryDir program;
    if (!config.isValid() || !program.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    g_programFolder = program.path();
    SilentBoxes boxes;
    platform::setMessageBoxes(&boxes);

    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    // A first start and its end write the hive a user has from then on.
    startWindow().reset();
    QFile base(hivePath());
    if (!base.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the first start wrote no hive at %s\n", qPrintable(hivePath()));
        return 1;
    }
    g_baseHive = base.readAll();
    base.close();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setMessageBoxes(nullptr);
    return 0;
}
