// Opening a file the way the user does: LoadDocument of the real main window,
// from the first byte read to the editor ready after the next event-loop turn.
//
//   bench_load                 timings (median of repetitions) for the four
//                              files, then the peak memory of each load, every
//                              one measured in a fresh process
//   bench_load --peak FILE     one load in this process; prints its peak
//                              memory above the resident size before it
//
// The files: a 1 MB NFO (80-column block art, CR LF, no mark, code page 1252
// by the NFO rule), 10 MB and 50 MB of text (.txt, system code page) and one
// 2 MB line. ORVANE_BENCH_AUTO_WIDTH=0 turns auto width off. Runs offscreen unless QT_QPA_PLATFORM says otherwise, with its
// own settings folder so that the user's settings stay untouched.

#include "editor/Tmemopad.h"
#include "main/form01_main.h"
#include "platform/seams.h"
#include "settings/settings_store.h"
#include "bench_memory.h"
#include "silent_boxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct BenchFile {
    const char *name;
    qint64 bytes;
};

const BenchFile kFiles[] = {
    {"art_1mb.nfo", 1LL << 20},
    {"text_10mb.txt", 10LL << 20},
    {"text_50mb.txt", 50LL << 20},
    {"line_2mb.txt", 2LL << 20},
};

QString g_folder;

// Block art of the kind NFO files hold: shades, blocks and double lines
// (code page 437 bytes), 80 columns, CR LF.
QByteArray makeNfo(qint64 bytes)
{
    static const char art[] = "\xdb\xdb\xb2\xb1\xb0 \xdc\xdf\xc9\xcd\xbb\xba\xc8\xbc\xfe";
    QRandomGenerator random(1);
    QByteArray out;
    out.reserve(bytes + 82);
    while (out.size() < bytes) {
        for (int col = 0; col < 78; ++col)
            out += art[random.bounded(int(sizeof art - 1))];
        out += "\r\n";
    }
    return out;
}

QByteArray makeText(qint64 bytes, bool oneLine)
{
    static const char *words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur",
                                  "adipiscing", "elit", "caf\xe9", "na\xefve", "http://example.org/x"};
    QRandomGenerator random(2);
    QByteArray out;
    out.reserve(bytes + 256);
    int column = 0;
    const int lineLength = 20 + int(random.bounded(100));
    while (out.size() < bytes) {
        out += words[random.bounded(int(std::size(words)))];
        out += ' ';
        column += 8;
        if (!oneLine && column > lineLength) {
            out += "\r\n";
            column = 0;
        }
    }
    return out;
}

QString filePath(const BenchFile &file)
{
    return QDir(g_folder).filePath(QLatin1String(file.name));
}

bool writeFiles()
{
    for (const BenchFile &file : kFiles) {
        const QString path = filePath(file);
        if (QFile::exists(path))
            continue;
        const QByteArray bytes = QByteArray(file.name).endsWith(".nfo")
            ? makeNfo(file.bytes)
            : makeText(file.bytes, QByteArray(file.name).startsWith("line"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Makes VmHWM start again from the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

std::unique_ptr<TformMain> makeForm()
{
    // The build folder holds the fonts, so the NFO profile draws with its own.
    auto form = std::make_unique<TformMain>(QStringList{QStringLiteral(ORVANE_OUTPUT_DIR "/orvane")});
    // ORVANE_BENCH_AUTO_WIDTH=0 leaves out fitting the window to the text,
    // to tell the load's own cost from that step's.
    if (qEnvironmentVariable("ORVANE_BENCH_AUTO_WIDTH") == QLatin1String("0"))
        form->SetSetting(form->settings().autoWidth, QStringLiteral("0"));
    form->show();
    QApplication::processEvents();
    return form;
}

void BM_Load(benchmark::State &state, const BenchFile *file)
{
    std::unique_ptr<TformMain> form = makeForm();
    const QString path = filePath(*file);
    for (auto _ : state) {
        if (!form->LoadDocument(path, QString())) {
            state.SkipWithError("load failed");
            break;
        }
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * file->bytes);
    state.counters["lines"] = form->Memo1->lineCount();
}

int peakChild(const QString &path)
{
    std::unique_ptr<TformMain> form = makeForm();
    const long before = statusKilobytes("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const bool ok = form->LoadDocument(path, QString());
    QApplication::processEvents();
    const qint64 ms = timer.elapsed();
    const long peak = statusKilobytes("VmHWM:");
    const long after = statusKilobytes("VmRSS:");
    std::printf("%d %lld %ld %ld %ld\n", ok ? 1 : 0, ms, before, peak, after);
    return ok ? 0 : 1;
}

void reportPeaks(const char *program)
{
    std::printf("\nPeak memory of one load, each in a fresh process (MB above the resident size before it):\n");
    std::printf("%-16s %10s %10s %12s %12s %10s\n", "file", "file MB", "load ms", "peak extra", "kept extra", "peak/size");
    for (const BenchFile &file : kFiles) {
        QProcess child;
        child.start(QString::fromLocal8Bit(program), {QStringLiteral("--peak"), filePath(file)});
        child.waitForFinished(-1);
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 5 || fields[0] != "1") {
            std::printf("%-16s failed\n", file.name);
            continue;
        }
        const double size = double(file.bytes) / (1 << 20);
        const double peakExtra = (fields[3].toLong() - fields[2].toLong()) / 1024.0;
        const double keptExtra = (fields[4].toLong() - fields[2].toLong()) / 1024.0;
        std::printf("%-16s %10.1f %10s %12.1f %12.1f %9.1fx\n", file.name, size, fields[1].constData(),
                    peakExtra, keptExtra, peakExtra / size);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of our own: the window reads and writes them as it starts.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("ORVANE_BENCH_CONFIG")) {
        qputenv("ORVANE_BENCH_CONFIG", config.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    } else {
        qputenv("XDG_CONFIG_HOME", qgetenv("ORVANE_BENCH_CONFIG"));
    }
    SilentBoxes boxes;
    platform::setMessageBoxes(&boxes);

    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        QApplication app(argc, argv);
        g_folder = QDir::tempPath();
        return peakChild(QString::fromLocal8Bit(argv[2]));
    }

    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir files;
    g_folder = files.path();
    if (!writeFiles()) {
        std::fprintf(stderr, "cannot write the benchmark files to %s\n", qPrintable(g_folder));
        return 1;
    }
    for (const BenchFile &file : kFiles) {
        benchmark::RegisterBenchmark(file.name, BM_Load, &file)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(file.bytes > (20LL << 20) ? 3 : 7)
            ->ReportAggregatesOnly(true)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportPeaks(argv[0]);
    platform::setMessageBoxes(nullptr);
    return 0;
}
