// The link search that runs on every mouse move over the editor: LinkAt at
// points of the viewport over a 50 MB document of 4000-character lines with
// URLs and addresses among the words, without and with word wrap, scrolled to
// the middle. It must read one display line, so its cost must not depend on
// the document's length.

#include "editor/Linkfinder.h"
#include "editor/Tmemopad.h"

#include <QApplication>
#include <QFont>
#include <QRandomGenerator>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QString longLines(qsizetype bytes)
{
    static const QString words[] = {QStringLiteral("lorem"), QStringLiteral("ipsum"),
                                    QStringLiteral("http://example.org/some/path"),
                                    QStringLiteral("someone@example.com"), QStringLiteral("\u2588\u2592"),
                                    QStringLiteral("www.example.net")};
    QRandomGenerator random(3);
    QString text;
    text.reserve(bytes + 8192);
    while (text.size() < bytes) {
        const qsizetype lineStart = text.size();
        while (text.size() - lineStart < 4000) {
            text += words[random.bounded(int(std::size(words)))];
            text += QLatin1Char(' ');
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

struct Setup {
    std::unique_ptr<TMemoPad> memo;
    std::unique_ptr<LinkFinder> finder;
    std::vector<QPoint> points;
};

Setup &setup(bool wrap)
{
    static Setup s;
    if (!s.memo) {
        s.memo = std::make_unique<TMemoPad>();
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(16);
        s.memo->setFont(font);
        s.memo->setFixedSize(1000, 700);
        s.memo->show();
        s.memo->setText(longLines(50 * 1000 * 1000));
        s.finder = std::make_unique<LinkFinder>(s.memo.get());
        QRandomGenerator random(5);
        for (int i = 0; i < 4096; ++i)
            s.points.emplace_back(int(random.bounded(990)), int(random.bounded(690)));
    }
    if (s.memo->wordWrap() != wrap) {
        s.memo->setWordWrap(wrap);
        QApplication::processEvents();
    }
    s.memo->verticalScrollBar()->setValue(s.memo->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    // Under word wrap the first query lays out every block above the view
    // once (the editor's lazy wrap index); that one-time cost is not the
    // per-move cost measured here.
    s.finder->LinkAt(10, 10, true, true);
    return s;
}

void BM_LinkAt(benchmark::State &state)
{
    Setup &s = setup(state.range(0) != 0);
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        const QPoint p = s.points[i++ % s.points.size()];
        found += s.finder->LinkAt(p.x(), p.y(), true, true) != LinkFinder::NoLink;
    }
    state.counters["hits"] = double(found) / double(state.iterations());
    state.SetLabel(state.range(0) ? "word wrap" : "no wrap");
}

} // namespace

BENCHMARK(BM_LinkAt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
