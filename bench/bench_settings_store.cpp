// Loading and saving all 78 settings through settings.ini: every value is a
// fresh parse (and, when saving, a fresh atomic rewrite) of the whole file.

#include "settings/settings_store.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A settings.ini as a user who has used the program for a while has it:
// every key present, the recent-files list full of long paths.
void fillLikeARealUser(SettingsStore &store)
{
    for (int i = 0; i < kRecentFileSlots; ++i)
        store.settings.recentFile(i).value =
            QStringLiteral("/home/someone/Documents/releases/2024/group-%1/release-notes-%1.nfo").arg(i);
    store.settings.associationString.value = QStringLiteral("nfo,1;diz,1;txt,0;asc,1;log,0;ini,0;md,0;");
    store.settings.saveToIni.value = QStringLiteral("1");
    store.settings.currentVersion.value = QStringLiteral("1.63");
}

struct Scratch {
    Scratch()
    {
        // The store also asks the registry; keep it away from the user's own.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    QTemporaryDir config;
    QTemporaryDir program;
};

void BM_LoadAllSettingsFromIni(benchmark::State &state)
{
    Scratch scratch;
    SettingsStore writer(scratch.program.path(), QStringLiteral("1.63"));
    writer.useIniFile = true;
    fillLikeARealUser(writer);
    if (!writer.SaveAllSettings()) {
        state.SkipWithError("could not write settings.ini");
        return;
    }
    SettingsStore store(scratch.program.path(), QStringLiteral("1.63"));
    store.useIniFile = true;
    for (auto _ : state) {
        store.LoadAllSettings();
        benchmark::DoNotOptimize(store.settings.currentVersion.value.size());
    }
    state.counters["iniBytes"] = double(QFileInfo(store.settingsIniPath()).size());
}
BENCHMARK(BM_LoadAllSettingsFromIni)->Unit(benchmark::kMillisecond);

void BM_SaveAllSettingsToIni(benchmark::State &state)
{
    Scratch scratch;
    SettingsStore store(scratch.program.path(), QStringLiteral("1.63"));
    store.useIniFile = true;
    fillLikeARealUser(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SaveAllSettings());
}
BENCHMARK(BM_SaveAllSettingsToIni)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
