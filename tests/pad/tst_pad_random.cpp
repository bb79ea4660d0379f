// PadView against QPlainTextEdit on random texts, window sizes and word wrap,
// driven by random keys, typing, clicks, drags, resizes, undo and redo: after
// every step both must hold the same text, caret and anchor, and no step may
// take longer than a bound (a hang ends the run with the step that hung).
//
// A fixed seed and a few thousand steps run by default. By hand:
//   ORVANE_RANDOM_SEED=n    another seed
//   ORVANE_RANDOM_RUNS=n    how many texts (default 20)
//   ORVANE_RANDOM_STEPS=n   steps on each (default 60)
//   ORVANE_RANDOM_SCRIPTS=all  also right-to-left text, emoji and other
//                           characters the font lacks, where rows of other
//                           heights and right-to-left moves are known to part
// A failing run is cut down to the steps it needs and printed as a row for
// tests/fixtures/pad/random_cases.json, where every case found is kept and
// replayed by replaysFoundCases (ORVANE_RANDOM_CASES=file replays another
// table; ORVANE_RANDOM_VERBOSE=1 prints both widgets' state at each step).
#include "pad/pad_view.h"
#include "pad_pair.h"
#include "pad_test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QtTest>

namespace {

struct Case {
    QString text;
    QSize size;
    bool wrap = false;
    qreal tabStop = 80;
    QStringList steps;
};

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

QString pick(QRandomGenerator &random, const QStringList &choices)
{
    return choices.at(int(random.bounded(quint32(choices.size()))));
}

// Pieces of text users' files hold: words, tabs, trailing spaces, long
// words, block art, combining marks, empty lines; with all scripts also
// emoji, Hebrew, Arabic, CJK, Polish and Cyrillic.
QString randomPiece(QRandomGenerator &random, bool allScripts)
{
    static const QStringList words{"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "x", "of",
                                   "Pneumonoultramicroscopicsilicovolcanoconiosis", "e-mail", "3.14", "(see)", "well-known"};
    static const QStringList others{QString::fromUtf8("caf\xC3\xA9"), QStringLiteral("e\u0301\u0302"),
                                    QString::fromUtf8("\xE2\x94\x80\xE2\x94\x80\xE2\x96\x88\xE2\x96\x93\xE2\x96\x92"),
                                    QStringLiteral("\u00e4\u00f6\u00fc\u00df")};
    // Right-to-left text, and characters the font lacks, whose fallback
    // font gives QPlainTextEdit taller rows than the view's.
    static const QStringList scripts{QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("a.\xF0\x9F\x98\x80"),
                                     QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
                                     QString::fromUtf8("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"),
                                     QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C"),
                                     QString::fromUtf8("\xC5\x82\xD0\x96")};
    const quint32 kind = random.bounded(allScripts ? 12u : 11u);
    switch (kind) {
    case 0:
        return QStringLiteral("\t");
    case 1:
        return QString(int(1 + random.bounded(4u)), QLatin1Char(' '));
    case 2:
        return QString(int(20 + random.bounded(60u)), QChar(u'a' + char16_t(random.bounded(26u))));
    case 3:
        return blockArtLine(int(1 + random.bounded(50u)));
    case 4:
        return pick(random, others);
    case 5:
        return QStringLiteral("\n");
    case 11:
        return pick(random, scripts);
    default:
        return pick(random, words) + QLatin1Char(' ');
    }
}

Case randomCase(QRandomGenerator &random, bool allScripts)
{
    Case c;
    const int pieces = int(random.bounded(120u));
    for (int i = 0; i < pieces; ++i)
        c.text += randomPiece(random, allScripts);
    if (random.bounded(6u) == 0) {
        // A long line: drawn and counted from parts, not one layout.
        QString line;
        while (line.size() < 5000)
            line += random.bounded(2u) ? blockArtLine(40) : QStringLiteral("some words and more ");
        c.text.insert(int(random.bounded(quint32(c.text.size() + 1))), QLatin1Char('\n') + line + QLatin1Char('\n'));
    }
    c.size = QSize(int(120 + random.bounded(500u)), int(80 + random.bounded(400u)));
    c.wrap = random.bounded(2u) == 1;
    c.tabStop = random.bounded(2u) ? 80 : 8 * QFontMetricsF(testFont()).horizontalAdvance(QLatin1Char(' '));
    return c;
}

QString randomStep(QRandomGenerator &random, const QSize &size, bool allScripts)
{
    static const QStringList moves{"Left", "Right", "Up", "Down", "Home", "End", "PgUp", "PgDown"};
    static const QStringList typed{"a", "word ", " ", "\t", "e\u0301", "x", "."};
    const quint32 kind = random.bounded(100u);
    if (kind < 45) {
        QString key = pick(random, moves);
        const quint32 mods = random.bounded(4u);
        if (mods & 1)
            key.prepend(QLatin1String("Shift+"));
        if (mods & 2)
            key.prepend(QLatin1String("Ctrl+"));
        return QStringLiteral("key:") + key;
    }
    if (kind < 60) {
        QString text = pick(random, typed);
        if (allScripts && random.bounded(6u) == 0)
            text = random.bounded(2u) ? QString::fromUtf8("\xF0\x9F\x98\x80") : QString::fromUtf8("\xD7\xA9\xE4\xBD\xA0");
        return QStringLiteral("type:") + text;
    }
    if (kind < 66)
        return QStringLiteral("key:Backspace");
    if (kind < 72)
        return QStringLiteral("key:Delete");
    if (kind < 76)
        return QStringLiteral("key:Return");
    if (kind < 80)
        return QStringLiteral("key:Ctrl+Z");
    if (kind < 83)
        return random.bounded(2u) ? QStringLiteral("key:Ctrl+Shift+Z") : QStringLiteral("key:Ctrl+Y");
    const auto point = [&] {
        return QStringLiteral("%1,%2").arg(random.bounded(quint32(size.width() - 20))).arg(random.bounded(quint32(size.height() - 20)));
    };
    if (kind < 91)
        return (random.bounded(4u) ? QStringLiteral("click:") : QStringLiteral("shiftclick:")) + point();
    if (kind < 97)
        return QStringLiteral("drag:") + point() + QLatin1Char(',') + point();
    return QStringLiteral("resize:%1,%2").arg(120 + random.bounded(500u)).arg(80 + random.bounded(400u));
}

QList<QPoint> pointsOf(const QString &numbers)
{
    QList<QPoint> points;
    const QStringList parts = numbers.split(QLatin1Char(','));
    for (int i = 0; i + 1 < parts.size(); i += 2)
        points.append(QPoint(parts.at(i).toInt(), parts.at(i + 1).toInt()));
    return points;
}

// A point a user can click: inside the viewport, which a shortened case
// (without the resize the point was made for) may have left.
QPoint inside(const QWidget *viewport, const QPoint &point)
{
    return QPoint(std::clamp(point.x(), 0, viewport->width() - 1), std::clamp(point.y(), 0, viewport->height() - 1));
}

// One step on one widget, as a user would take it.
void applyStep(QAbstractScrollArea *widget, const QString &step)
{
    QWidget *viewport = widget->viewport();
    const int colon = int(step.indexOf(QLatin1Char(':')));
    const QString kind = step.left(colon);
    const QString argument = step.mid(colon + 1);
    if (kind == QLatin1String("key")) {
        press(widget, argument);
    } else if (kind == QLatin1String("type")) {
        press(widget, step);
    } else if (kind == QLatin1String("click") || kind == QLatin1String("shiftclick")) {
        const QPoint at = inside(viewport, pointsOf(argument).value(0));
        const Qt::KeyboardModifiers mods = kind == QLatin1String("click") ? Qt::NoModifier : Qt::ShiftModifier;
        QTest::mouseClick(viewport, Qt::LeftButton, mods, at);
    } else if (kind == QLatin1String("drag")) {
        QList<QPoint> ends = pointsOf(argument);
        for (QPoint &end : ends)
            end = inside(viewport, end);
        // A click first: a press inside a selection would drag the selection
        // itself out of QPlainTextEdit.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, ends.value(0));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, ends.value(0));
        QTest::mouseMove(viewport, (ends.value(0) + ends.value(1)) / 2);
        QTest::mouseMove(viewport, ends.value(1));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, ends.value(1));
    } else if (kind == QLatin1String("resize")) {
        const QPoint size = pointsOf(argument).value(0);
        widget->setFixedSize(size.x(), size.y());
    }
    QApplication::processEvents();
}

// Where the rows of both start, for the verbose output: "start/start", a
// star where they differ.
QString rowsOf(PadPair &pair)
{
    QStringList starts;
    for (QTextBlock block = pair.edit.document()->firstBlock(); block.isValid(); block = block.next()) {
        pair.edit.document()->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            starts.append(QString::number(block.position() + block.layout()->lineAt(i).textStart()));
    }
    QStringList out;
    for (int row = 0; row < std::max<int>(int(starts.size()), pair.view.rowCount()); ++row) {
        const qsizetype start = pair.view.rowStart(row);
        const QString view = QStringLiteral("%1@%2").arg(start).arg(pair.view.pointOfPosition(start).value_or(QPoint()).y());
        QString edit = starts.value(row, QStringLiteral("-"));
        if (row < starts.size()) {
            QTextCursor cursor(pair.edit.document());
            cursor.setPosition(edit.toInt());
            edit += QStringLiteral("@%1").arg(pair.edit.cursorRect(cursor).y());
        }
        out.append(view == edit ? view : view + QLatin1Char('/') + edit + QLatin1Char('*'));
    }
    return out.join(QLatin1Char(' '));
}

// Plays the steps on a fresh pair; the first step after which the two
// differ, as "step n (what): difference", or empty when none does.
QString replay(const Case &c, StepWatchdog &watchdog, const QString &label)
{
    PadPair pair(c.text, c.wrap, testFont(), c.size, c.tabStop);
    if (QTest::currentTestFailed())
        return QStringLiteral("windows not shown");
    focus(&pair.edit);
    focus(&pair.view);
    QString difference = pair.difference();
    if (!difference.isEmpty())
        return QStringLiteral("at the start: ") + difference;
    for (int i = 0; i < c.steps.size(); ++i) {
        const QString &step = c.steps.at(i);
        applyStep(&pair.edit, step);
        watchdog.step(QStringLiteral("%1, step %2 (%3)").arg(label).arg(i).arg(step));
        applyStep(&pair.view, step);
        watchdog.done();
        if (c.wrap && step.startsWith(QLatin1String("resize:"))
            && (pair.view.verticalScrollBar()->value() != pair.edit.verticalScrollBar()->value()
                || pair.view.cursorRect().top() != pair.edit.cursorRect().top())) {
            // A known difference: after a new width QPlainTextEdit numbers
            // the rows above its top from estimates, the view from counts,
            // so the same number may stand for another row. Both start again
            // from the top, scrolled there hidden so that neither keeps a
            // fraction of a pixel.
            for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&pair.edit), static_cast<QAbstractScrollArea *>(&pair.view)}) {
                w->hide();
                w->verticalScrollBar()->setValue(0);
                w->show();
            }
            if (!QTest::qWaitForWindowExposed(&pair.edit) || !QTest::qWaitForWindowExposed(&pair.view))
                return QStringLiteral("windows not shown again");
            focus(&pair.edit);
            focus(&pair.view);
        }
        difference = pair.difference();
        if (qEnvironmentVariableIsSet("ORVANE_RANDOM_VERBOSE"))
            qDebug("%s: caret %lld/%d anchor %lld/%d top %d/%d max %d/%d", qPrintable(step), qlonglong(pair.view.cursorPosition()),
                   pair.edit.textCursor().position(), qlonglong(pair.view.anchorPosition()), pair.edit.textCursor().anchor(),
                   pair.view.verticalScrollBar()->value(), pair.edit.verticalScrollBar()->value(),
                   pair.view.verticalScrollBar()->maximum(), pair.edit.verticalScrollBar()->maximum());
        if (qEnvironmentVariableIsSet("ORVANE_RANDOM_VERBOSE"))
            qDebug("  across %d/%d of %d/%d", pair.view.horizontalScrollBar()->value(), pair.edit.horizontalScrollBar()->value(),
                   pair.view.horizontalScrollBar()->maximum(), pair.edit.horizontalScrollBar()->maximum());
        if (!difference.isEmpty()) {
            if (qEnvironmentVariableIsSet("ORVANE_RANDOM_VERBOSE"))
                qDebug("rows: %s", qPrintable(rowsOf(pair)));
            return QStringLiteral("step %1 (%2): %3").arg(i).arg(step, difference);
        }
    }
    return QString();
}

// Leaves out steps one at a time, then pieces of the text from halves down
// to single characters (never half of a pair), while the run still fails;
// again while that helps.
Case shortened(Case c, StepWatchdog &watchdog)
{
    const auto fails = [&](const Case &candidate) {
        return !replay(candidate, watchdog, QStringLiteral("shortening")).isEmpty();
    };
    const auto splitsPair = [](const QString &text, qsizetype at) {
        return at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
    };
    for (int pass = 0; pass < 4; ++pass) {
        const Case before = c;
        for (int i = int(c.steps.size()) - 1; i >= 0; --i) {
            Case shorter = c;
            shorter.steps.removeAt(i);
            if (fails(shorter))
                c = shorter;
        }
        for (qsizetype piece = c.text.size() / 2; piece >= 1; piece /= 2) {
            for (qsizetype at = 0; at < c.text.size();) {
                const qsizetype end = std::min(at + piece, c.text.size());
                Case shorter = c;
                shorter.text.remove(at, end - at);
                if (!splitsPair(c.text, at) && !splitsPair(c.text, end) && fails(shorter))
                    c = shorter;
                else
                    at += piece;
            }
        }
        if (c.steps == before.steps && c.text == before.text)
            break;
    }
    return c;
}

QJsonObject toJson(const Case &c, const QString &name)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("text"), c.text);
    o.insert(QStringLiteral("width"), c.size.width());
    o.insert(QStringLiteral("height"), c.size.height());
    o.insert(QStringLiteral("wrap"), c.wrap);
    o.insert(QStringLiteral("tabStop"), c.tabStop);
    o.insert(QStringLiteral("steps"), QJsonArray::fromStringList(c.steps));
    return o;
}

} // namespace

class TestPadRandom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void agreesWithPlainTextEdit();
    void replaysFoundCases_data();
    void replaysFoundCases();
};

void TestPadRandom::initTestCase()
{
    QApplication::setCursorFlashTime(0);
    QApplication::setDoubleClickInterval(0);
}

void TestPadRandom::agreesWithPlainTextEdit()
{
    const quint32 seed = quint32(environmentNumber("ORVANE_RANDOM_SEED", 20270102));
    const int runs = environmentNumber("ORVANE_RANDOM_RUNS", 20);
    const int steps = environmentNumber("ORVANE_RANDOM_STEPS", 60);
    const bool allScripts = qgetenv("ORVANE_RANDOM_SCRIPTS") == "all";
    StepWatchdog watchdog;
    for (int run = 0; run < runs; ++run) {
        QRandomGenerator random(seed + quint32(run));
        Case c = randomCase(random, allScripts);
        QSize size = c.size;
        for (int i = 0; i < steps; ++i) {
            c.steps.append(randomStep(random, size, allScripts));
            if (c.steps.last().startsWith(QLatin1String("resize:"))) {
                const QPoint to = pointsOf(c.steps.last().mid(7)).value(0);
                size = QSize(to.x(), to.y());
            }
        }
        const QString label = QStringLiteral("seed %1 run %2").arg(seed).arg(run);
        const QString failure = replay(c, watchdog, label);
        if (failure.isEmpty())
            continue;
        const Case shortest = shortened(c, watchdog);
        const QByteArray row = QJsonDocument(toJson(shortest, label)).toJson(QJsonDocument::Compact);
        QFAIL(qPrintable(label + QLatin1String(", ") + failure + QLatin1String("\nshortest: ")
                         + replay(shortest, watchdog, label) + QLatin1String("\nrow: ") + QString::fromUtf8(row)));
    }
}

void TestPadRandom::replaysFoundCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<qreal>("tabStop");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expectedDifference");

    const QString other = qEnvironmentVariable("ORVANE_RANDOM_CASES");
    QFile file(other.isEmpty() ? QStringLiteral(ORVANE_FIXTURES "/pad/random_cases.json") : other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    QVERIFY(!cases.isEmpty());
    for (const QJsonValue &value : cases) {
        const QJsonObject o = value.toObject();
        QStringList steps;
        for (const QJsonValue &step : o.value(QStringLiteral("steps")).toArray())
            steps.append(step.toString());
        QTest::newRow(qPrintable(o.value(QStringLiteral("name")).toString()))
            << o.value(QStringLiteral("text")).toString()
            << QSize(o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt())
            << o.value(QStringLiteral("wrap")).toBool() << o.value(QStringLiteral("tabStop")).toDouble(80) << steps
            << o.value(QStringLiteral("expectedDifference")).toString();
    }
}

void TestPadRandom::replaysFoundCases()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(bool, wrap);
    QFETCH(qreal, tabStop);
    QFETCH(QStringList, steps);
    QFETCH(QString, expectedDifference);

    StepWatchdog watchdog;
    const QString failure = replay({text, size, wrap, tabStop, steps}, watchdog, QString::fromLatin1(QTest::currentDataTag()));
    if (!expectedDifference.isEmpty())
        QEXPECT_FAIL("", qPrintable(expectedDifference), Continue);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestPadRandom)
#include "tst_pad_random.moc"
