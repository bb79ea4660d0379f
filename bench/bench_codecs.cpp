// Reading and writing a large NFO in code page 1252, and the loader's cleaned
// copy of a large file with CR CR LF line ends. Sizes in bytes per second.

#include "documents/text_loader.h"
#include "platform/codecs.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 50 * 1024 * 1024;

// Block art: every byte value, lines of 80 columns with CR LF.
QByteArray nfoBytes(int size, const char *lineEnd)
{
    QByteArray bytes;
    bytes.reserve(size + size / 40);
    int b = 0;
    while (bytes.size() < size) {
        for (int column = 0; column < 80; ++column) {
            const char c = char(b++ & 0xFF);
            bytes.append(c == '\r' || c == '\n' ? ' ' : c);
        }
        bytes.append(lineEnd);
    }
    return bytes;
}

void BM_Decode1252(benchmark::State &state)
{
    const QByteArray bytes = nfoBytes(kSize, "\r\n");
    for (auto _ : state) {
        QString text = decodeBytes(bytes, TextEncoding::Western1252);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_Encode1252(benchmark::State &state)
{
    const QString text = decodeBytes(nfoBytes(kSize, "\r\n"), TextEncoding::Western1252);
    for (auto _ : state) {
        bool lossless = false;
        QByteArray bytes = encodeText(text, TextEncoding::Western1252, &lossless);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_CanEncodeLossless1252(benchmark::State &state)
{
    const QString text = decodeBytes(nfoBytes(kSize, "\r\n"), TextEncoding::Western1252);
    for (auto _ : state)
        benchmark::DoNotOptimize(CanEncodeLossless(text, 1252));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_DecodeUtf8(benchmark::State &state)
{
    const QByteArray bytes = encodeText(decodeBytes(nfoBytes(kSize, "\r\n"), TextEncoding::Western1252),
                                        TextEncoding::Utf8);
    for (auto _ : state) {
        QString text = decodeBytes(bytes, TextEncoding::Utf8);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_CleanedCopy(benchmark::State &state)
{
    QTemporaryDir scratch;
    qputenv("TEMP", scratch.path().toLocal8Bit());
    const QString path = scratch.filePath("big.nfo");
    QFile file(path);
    const QByteArray bytes = nfoBytes(kSize, "\r\r\n");
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the input file");
        return;
    }
    file.close();
    for (auto _ : state) {
        bool tempWritten = false;
        CheckEncodingAndLineEnding(path, tempWritten, true);
        if (!tempWritten) {
            state.SkipWithError("no copy written");
            return;
        }
        QFile::remove(TempFilePath());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_Decode1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanEncodeLossless1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
