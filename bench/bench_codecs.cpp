// Reading and writing a large NFO in code page 1252, the loader's whole-file
// search for doubled CRs (bytes and UTF-16 units) and its cleaned copy, and
// the UTF-8 test a file without a mark goes through. Sizes in bytes per second.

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

// Writes the input into a private folder that $TEMP points at, for the copy.
bool writeInput(benchmark::State &state, const QTemporaryDir &scratch, const QString &path,
                const QByteArray &bytes)
{
    qputenv("TEMP", scratch.path().toLocal8Bit());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the input file");
        return false;
    }
    return true;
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
    const QString path = scratch.filePath("big.nfo");
    const QByteArray bytes = nfoBytes(kSize, "\r\r\n");
    if (!writeInput(state, scratch, path, bytes))
        return;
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

// The price every load now pays: the whole file searched, no copy made.
void BM_DoubledCrScan(benchmark::State &state)
{
    const bool wide = state.range(0) != 0;
    QTemporaryDir scratch;
    const QString path = scratch.filePath("big.nfo");
    QByteArray bytes = nfoBytes(kSize, "\r\n");
    if (wide)
        bytes = encodeText(decodeBytes(bytes, TextEncoding::Western1252), TextEncoding::Utf16LE);
    if (!writeInput(state, scratch, path, bytes))
        return;
    for (auto _ : state) {
        bool tempWritten = false;
        benchmark::DoNotOptimize(CheckEncodingAndLineEnding(path, tempWritten, true));
        if (tempWritten) {
            state.SkipWithError("a copy was written");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(wide ? "UTF-16 LE" : "bytes");
}

void BM_IsUtf8WithMultiByte(benchmark::State &state)
{
    // Valid UTF-8 art read to its end, or 1252 art that the first high byte rules out.
    const bool utf8 = state.range(0) != 0;
    const QByteArray art = nfoBytes(kSize, "\r\n");
    const QByteArray bytes = utf8 ? encodeText(decodeBytes(art, TextEncoding::Western1252), TextEncoding::Utf8NoMark)
                                  : art;
    for (auto _ : state)
        benchmark::DoNotOptimize(IsUtf8WithMultiByte(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetLabel(utf8 ? "UTF-8" : "code page 1252");
}

} // namespace

BENCHMARK(BM_DoubledCrScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsUtf8WithMultiByte)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanEncodeLossless1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
