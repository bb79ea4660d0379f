// The editor's own text store against a plain QString: random edits at
// random places, line queries after each, and the undo history walked back
// and forth.

#include "pad/pad_text.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

namespace {

// Puts the same edits through a PadText and a plain QString and checks that text, size and line
// queries agree afterwards. The helpers find line starts by scanning the whole QString, so the
// expected values do not depend on PadText's own bookkeeping. The random test keeps the past texts
// in a list and walks undo and redo along it. The other tests use short fixed texts for the
// merging of edits into steps, the clean mark, the listener, the gap and positions out of range.
// They share no state, so their order does not matter.
std::vector<qsizetype> modelStarts(const QString &text)
{
    // Starting with 0 gives even an empty text one line, and lineCount() has to say the same.
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            starts.push_back(i + 1);
    }
    return starts;
}

// Every line query, compared with the model.
bool sameAsModel(const PadText &pad, const QString &model, QString *why)
{
    // Text, size and line count are compared before the details, because the loops below take
    // their limits from them. The reason is written on failure alone, so a caller may pass a fresh
    // string.
    if (pad.toString() != model) {
        *why = QStringLiteral("text differs");
        return false;
    }
    if (pad.size() != model.size()) {
        *why = QStringLiteral("size differs");
        return false;
    }
    const std::vector<qsizetype> starts = modelStarts(model);
    // The loop below runs to the pad's line count and uses it to index starts, so one line too
    // many would read past the vector.
    if (pad.lineCount() != int(starts.size())) {
        *why = QStringLiteral("line count %1, expected %2").arg(pad.lineCount()).arg(starts.size());
        return false;
    }
    for (int line = 0; line < pad.lineCount(); ++line) {
        const qsizetype end = line + 1 < int(starts.size()) ? starts[size_t(line) + 1] - 1 : model.size();
        if (pad.lineStart(line) != starts[size_t(line)] || pad.lineEnd(line) != end) {
            *why = QStringLiteral("line %1 is [%2, %3), expected [%4, %5)")
                       .arg(line)
                       .arg(pad.lineStart(line))
                       .arg(pad.lineEnd(line))
                       .arg(starts[size_t(line)])
                       .arg(end);
            return false;
        }
    }
    for (qsizetype position = 0; position <= model.size(); ++position) {
        // upper_bound gives the first start beyond the position, and the line before that one
        // holds it. With starts {0, 4}, position 3, the break itself, gives 1 - 1 = 0, and
        // position 4 gives 2 - 1 = 1.
        const auto expected = int(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
        if (pad.lineOf(position) != expected) {
            *why = QStringLiteral("lineOf(%1) = %2, expected %3").arg(position).arg(pad.lineOf(position)).arg(expected);
            return false;
        }
    }
    return true;
}

// Returns 0 to maxLength characters, both ends included, so an empty piece is possible. '\n' is
// there twice among ten characters, so about one in five is a line break; the separators beside it
// must not start a line.
QString randomPiece(QRandomGenerator &random, int maxLength)
{
    static const QString alphabet = QStringLiteral("ab \n\n\t\u2028\u2029\u2588x");
    QString piece;
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i)
        piece += alphabet.at(int(random.bounded(alphabet.size())));
    return piece;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the rows of the slot with the same
// name plus _data.
class TestPadText : public QObject {
    Q_OBJECT
private slots:
    void setTextFindsLines_data();
    void setTextFindsLines();
    void randomEditsMatchAString_data();
    void randomEditsMatchAString();
    void undoAndRedoWalkTheHistory();
    void mergesLikeTyping_data();
    void mergesLikeTyping();
    void groupsAreOneStep();
    void cleanMarkFollowsTheHistory();
    void cleanMarkAcrossABranch_data();
    void cleanMarkAcrossABranch();
    void editAfterUndoDropsRedo();
    void withoutUndoNothingIsRecorded();
    void listenerHearsEveryChange();
    void listenerSeesTheRemovedText();
    void viewsAndPiecesAcrossTheGap();
    void outOfRangeEditsAreClamped();
    void takeTextGivesTheBufferBack();
};

void TestPadText::setTextFindsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QStringLiteral("abc");
    QTest::newRow("trailing break") << QStringLiteral("abc\n");
    // Three breaks make four empty lines, with starts 0, 1, 2 and 3.
    QTest::newRow("only breaks") << QStringLiteral("\n\n\n");
    QTest::newRow("separators stay in their line") << QStringLiteral("a\u2028b\u2029c\rd\ne");
}

void TestPadText::setTextFindsLines()
{
    QFETCH(QString, text);
    PadText pad(text);
    QString why;
    QVERIFY2(sameAsModel(pad, text, &why), qPrintable(why));
    // Text given to the constructor is the starting point, not an edit: it is clean and leaves
    // nothing to undo.
    QVERIFY(!pad.isModified());
    QVERIFY(!pad.canUndo());
}

void TestPadText::randomEditsMatchAString_data()
{
    // The seeds are fixed, so a failing round comes up again in the next run.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("maxPiece");
    QTest::newRow("small pieces") << 1u << 3;
    QTest::newRow("mixed pieces") << 2u << 40;
    QTest::newRow("large pieces") << 3u << 3000;
}

void TestPadText::randomEditsMatchAString()
{
    QFETCH(quint32, seed);
    QFETCH(int, maxPiece);
    QRandomGenerator random(seed);
    QString model = randomPiece(random, 200);
    PadText pad(model);
    // One text for each undo step, with the starting text in front. The walk at the end depends on
    // this match.
    std::vector<QString> history{model};
    for (int round = 0; round < 400; ++round) {
        // bounded() leaves out its upper limit; the + 1 lets the position reach the end, where the
        // piece is appended.
        const qsizetype position = random.bounded(int(model.size()) + 1);
        // Edits mostly near the last one, as typing is, sometimes anywhere.
        const qsizetype length = random.bounded(std::min(int(model.size() - position), maxPiece) + 1);
        // About a third of the rounds only remove. With a length of 0 as well, the edit does
        // nothing.
        const QString piece = random.bounded(3) == 0 ? QString() : randomPiece(random, maxPiece);
        const PadText::Change change = pad.replace(position, length, piece);
        // The pad has changed already, but the model has not. The change reports the line and the
        // removed breaks as they were before the edit, so they are compared before
        // model.replace().
        const std::vector<qsizetype> startsBefore = modelStarts(model);
        const int lineBefore =
            int(std::upper_bound(startsBefore.begin(), startsBefore.end(), position) - startsBefore.begin()) - 1;
        QCOMPARE(change.line, lineBefore);
        QCOMPARE(change.linesRemoved, int(model.mid(position, length).count(QLatin1Char('\n'))));
        QCOMPARE(change.linesAdded, int(piece.count(QLatin1Char('\n'))));
        model.replace(position, length, piece);
        // An edit that neither removes nor adds leaves no undo step. Adding its text to the
        // history would make the walk back expect one undo too many.
        if (length > 0 || !piece.isEmpty())
            history.push_back(model);
        QString why;
        QVERIFY2(sameAsModel(pad, model, &why), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(why)));
    }
    // Back through every step, and forward again.
    for (auto it = history.rbegin() + 1; it != history.rend(); ++it) {
        QVERIFY(pad.undo().has_value());
        QString why;
        QVERIFY2(sameAsModel(pad, *it, &why), qPrintable(why));
    }
    QVERIFY(!pad.canUndo());
    QVERIFY(!pad.isModified());
    for (auto it = history.begin() + 1; it != history.end(); ++it) {
        QVERIFY(pad.redo().has_value());
        QString why;
        QVERIFY2(sameAsModel(pad, *it, &why), qPrintable(why));
    }
    QVERIFY(!pad.canRedo());
}

void TestPadText::undoAndRedoWalkTheHistory()
{
    PadText pad(QStringLiteral("one\ntwo"));
    pad.replace(4, 3, QStringLiteral("2\n3"));
    QCOMPARE(pad.toString(), QStringLiteral("one\n2\n3"));
    // undo() returns a change that describes the undo itself, so "added" is the text that came
    // back, not the text first typed.
    const auto undone = pad.undo();
    QVERIFY(undone);
    QCOMPARE(pad.toString(), QStringLiteral("one\ntwo"));
    // The range the undo put back: "two" at 4.
    QCOMPARE(undone->position, qsizetype(4));
    QCOMPARE(undone->added, qsizetype(3));
    const auto redone = pad.redo();
    QVERIFY(redone);
    QCOMPARE(pad.toString(), QStringLiteral("one\n2\n3"));
    QCOMPARE(redone->added, qsizetype(3));
    QCOMPARE(pad.lineCount(), 3);
}

void TestPadText::mergesLikeTyping_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("afterOneUndo");
    // t<pos><char>: typed; b<pos>: Backspace before pos; d<pos>: Delete at pos;
    // i<pos><char>: inserted without merging.
    QTest::newRow("a typed word is one step") << QStringLiteral("t0w t1o t2r t3d") << QStringLiteral("");
    // "c" goes in at 0, while the typing had reached 2. The text is "cab", and one undo takes the
    // "c" alone.
    QTest::newRow("typing elsewhere starts a step") << QStringLiteral("t0a t1b t0c") << QStringLiteral("ab");
    // b3 removes the character at 2 and b2 the one at 1, leaving "a". One undo brings both back,
    // but not the three inserts before them.
    QTest::newRow("backspaces are one step") << QStringLiteral("i0a i1b i2c b3 b2") << QStringLiteral("abc");
    QTest::newRow("deletes are one step") << QStringLiteral("i0a i1b i2c d0 d0") << QStringLiteral("abc");
    QTest::newRow("typing then backspace: two steps") << QStringLiteral("t0a t1b b2") << QStringLiteral("ab");
    QTest::newRow("unmerged edits stay apart") << QStringLiteral("i0a i1b") << QStringLiteral("a");
}

void TestPadText::mergesLikeTyping()
{
    QFETCH(QString, script);
    QFETCH(QString, afterOneUndo);
    PadText pad;
    for (const QString &action : script.split(QLatin1Char(' '))) {
        const QChar kind = action.at(0);
        // One digit is read as the position and the rest is the text, so scripts are limited to
        // positions 0 to 9.
        const qsizetype position = action.mid(1, 1).toInt();
        if (kind == QLatin1Char('t'))
            pad.insert(position, action.mid(2), PadText::Merge::Typing);
        else if (kind == QLatin1Char('i'))
            pad.insert(position, action.mid(2));
        else if (kind == QLatin1Char('b'))
            pad.remove(position - 1, 1, PadText::Merge::Backspace);
        else
            pad.remove(position, 1, PadText::Merge::Delete);
    }
    // A single undo shows where the last step began: merged edits go together, others stay in the
    // text.
    QVERIFY(pad.undo());
    QCOMPARE(pad.toString(), afterOneUndo);
}

void TestPadText::groupsAreOneStep()
{
    PadText pad(QStringLiteral("abc"));
    pad.beginGroup();
    pad.remove(0, 1);
    pad.beginGroup(); // nested groups belong to the outer one
    pad.insert(2, QStringLiteral("\nX"));
    // This closes the inner group only. The edits become an undo step when the outermost group
    // ends, so canUndo() is still false on the next line.
    pad.endGroup();
    QVERIFY(!pad.canUndo());
    pad.endGroup();
    QCOMPARE(pad.toString(), QStringLiteral("bc\nX"));
    QVERIFY(pad.undo());
    QCOMPARE(pad.toString(), QStringLiteral("abc"));
    QCOMPARE(pad.lineCount(), 1);
    QVERIFY(!pad.canUndo());
    QVERIFY(pad.redo());
    QCOMPARE(pad.toString(), QStringLiteral("bc\nX"));
    // A typed character after a group is a step of its own.
    pad.insert(4, QStringLiteral("y"), PadText::Merge::Typing);
    QVERIFY(pad.undo());
    QCOMPARE(pad.toString(), QStringLiteral("bc\nX"));
}

void TestPadText::cleanMarkFollowsTheHistory()
{
    PadText pad(QStringLiteral("abc"));
    pad.insert(3, QStringLiteral("d"), PadText::Merge::Typing);
    QVERIFY(pad.isModified());
    pad.markClean();
    QVERIFY(!pad.isModified());
    // Typing on after a save must not join the saved step: undoing it has
    // to bring back exactly the saved text.
    pad.insert(4, QStringLiteral("e"), PadText::Merge::Typing);
    QVERIFY(pad.isModified());
    QVERIFY(pad.undo());
    QCOMPARE(pad.toString(), QStringLiteral("abcd"));
    QVERIFY(!pad.isModified());
    // This goes back past the save to "abc". The pad started with that text, but markClean() moved
    // the mark to "abcd", so it counts as modified.
    QVERIFY(pad.undo());
    QVERIFY(pad.isModified());
    QVERIFY(pad.redo());
    QVERIFY(!pad.isModified());
    // Undo past the mark and edit: the clean text cannot come back.
    QVERIFY(pad.undo());
    // The new edit drops the undone step that led to "abcd", and the mark goes with it. The undo
    // below returns to "abc", which is not the saved text.
    pad.insert(0, QStringLiteral("z"));
    QVERIFY(pad.isModified());
    QVERIFY(pad.undo());
    QCOMPARE(pad.toString(), QStringLiteral("abc"));
    QVERIFY(pad.isModified());
}

void TestPadText::cleanMarkAcrossABranch_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("texts");    // the text after each action
    QTest::addColumn<QString>("modified"); // 1 or 0 after each action
    // s: save (clean mark); t<pos><char>: typed; u: undo; r: redo.
    QTest::newRow("save, edit, undo, edit, undo") << "t0a s t1b u t1c u" << "a a ab a ac a" << "101010";
    QTest::newRow("save at the start") << "s t0a u t0b u r" << "- a - b - b" << "010101";
    // The mark lies after "a". Undoing "a" and typing "b" drops that step, so the last undo gives
    // the empty text and still counts as modified.
    QTest::newRow("undo past the save, then edit") << "t0a s u t0b u" << "a a - b -" << "10111";
    // "a" and "b" merge, but the save keeps "c" apart. The first undo stops at the clean "ab"; the
    // second takes "ab" as a whole.
    QTest::newRow("typing on after a save") << "t0a t1b s t2c u u" << "a ab ab abc ab -" << "110101";
}

// The clean mark stays where the saved text is in the history when the user
// undoes and edits anew from there; it is lost only when the edit drops the
// saved step itself. ("-" stands for the empty text.)
void TestPadText::cleanMarkAcrossABranch()
{
    QFETCH(QString, script);
    QFETCH(QString, texts);
    QFETCH(QString, modified);
    PadText pad;
    const QStringList actions = script.split(QLatin1Char(' '));
    const QStringList wanted = texts.split(QLatin1Char(' '));
    // The loop indexes the three columns with one counter, so a row needs one text and one digit
    // for each action.
    QCOMPARE(wanted.size(), actions.size());
    QCOMPARE(modified.size(), actions.size());
    for (int i = 0; i < actions.size(); ++i) {
        const QString &action = actions.at(i);
        switch (action.at(0).toLatin1()) {
        case 's': pad.markClean(); break;
        case 'u': QVERIFY(pad.undo()); break;
        case 'r': QVERIFY(pad.redo()); break;
        default: pad.insert(action.mid(1, 1).toInt(), action.mid(2), PadText::Merge::Typing); break;
        }
        const QString text = wanted.at(i) == QLatin1String("-") ? QString() : wanted.at(i);
        QVERIFY2(pad.toString() == text, qPrintable(QStringLiteral("after %1: %2").arg(action, pad.toString())));
        QVERIFY2(pad.isModified() == (modified.at(i) == QLatin1Char('1')), qPrintable(QStringLiteral("after ") + action));
    }
}

void TestPadText::editAfterUndoDropsRedo()
{
    PadText pad;
    pad.insert(0, QStringLiteral("a"));
    pad.insert(1, QStringLiteral("b"));
    QVERIFY(pad.undo());
    QVERIFY(pad.canRedo());
    // The "c" goes where the undone "b" was, right after "a".
    pad.insert(1, QStringLiteral("c"), PadText::Merge::Typing);
    QVERIFY(!pad.canRedo());
    QCOMPARE(pad.toString(), QStringLiteral("ac"));
    // The typed "c" did not join the step that was undone before it.
    QVERIFY(pad.undo());
    QCOMPARE(pad.toString(), QStringLiteral("a"));
}

void TestPadText::withoutUndoNothingIsRecorded()
{
    PadText pad(QStringLiteral("abc"));
    pad.insert(0, QStringLiteral("x"));
    // Switching undo off also drops the step already recorded for "x". Edits made from here on
    // still count as modifications.
    pad.setUndoEnabled(false);
    QVERIFY(!pad.canUndo());
    pad.insert(0, QStringLiteral("y"));
    QVERIFY(!pad.canUndo());
    QVERIFY(pad.isModified());
    pad.setUndoEnabled(true);
    pad.insert(0, QStringLiteral("z"));
    QVERIFY(pad.undo());
    // Only "z" is taken back. "y" was inserted while nothing was recorded, so no undo reaches it
    // or the "x" before it.
    QCOMPARE(pad.toString(), QStringLiteral("yxabc"));
    QVERIFY(!pad.canUndo());
    // Cleared while clean: still clean.
    pad.markClean();
    pad.clearUndo();
    QVERIFY(!pad.isModified());
}

void TestPadText::listenerHearsEveryChange()
{
    PadText pad(QStringLiteral("a\nb\nc"));
    QString mirror = pad.toString();
    int heard = 0;
    // The listener runs after the text has changed: it reads the new characters from the pad with
    // mid() and needs just the position and the two lengths to keep the mirror equal.
    pad.setListener([&](const PadText::Change &change) {
        ++heard;
        mirror.replace(change.position, change.removed, pad.mid(change.position, change.added));
    });
    pad.replace(1, 3, QStringLiteral("\n\nX"));
    pad.remove(0, 2);
    pad.beginGroup();
    pad.insert(0, QStringLiteral("1"));
    pad.insert(pad.size(), QStringLiteral("\n2"));
    pad.endGroup();
    QCOMPARE(mirror, pad.toString());
    QVERIFY(pad.undo());
    QVERIFY(pad.undo());
    QCOMPARE(mirror, pad.toString());
    QVERIFY(pad.redo());
    QCOMPARE(mirror, pad.toString());
    // Four edits, then three changes from two undos, since the group is undone as two changes,
    // then one from the redo.
    QCOMPARE(heard, 4 + 3 + 1);
}

void TestPadText::listenerSeesTheRemovedText()
{
    // What went, taken from the text before each edit, undo and redo.
    PadText pad(QStringLiteral("one two\nthree"));
    QString before = pad.toString();
    QStringList removed;
    QStringList expected;
    // "before" still holds the text from before the change and is brought up to date last, ready
    // for the next one. toString() makes a string that can be kept after the call.
    pad.setListener([&](const PadText::Change &change) {
        removed << change.removedText.toString();
        expected << before.mid(change.position, change.removed);
        before = pad.toString();
    });
    pad.remove(3, 4);
    pad.replace(0, 3, QStringLiteral("1\n"));
    pad.insert(0, QStringLiteral("x"), PadText::Merge::Typing);
    QVERIFY(pad.undo());
    QVERIFY(pad.undo());
    QVERIFY(pad.redo());
    QCOMPARE(removed, expected);
    QCOMPARE(removed, (QStringList{QStringLiteral(" two"), QStringLiteral("one"), QString(), QStringLiteral("x"),
                                   QStringLiteral("1\n"), QStringLiteral("one")}));
    pad.setUndoEnabled(false);
    pad.remove(0, 1);
    QCOMPARE(removed.last(), QString()); // no history, nothing kept
}

void TestPadText::viewsAndPiecesAcrossTheGap()
{
    PadText pad(QStringLiteral("0123456789"));
    pad.insert(5, QStringLiteral("ab")); // the gap now sits after "01234ab"
    QString joined;
    int pieces = 0;
    pad.forEachPiece(2, 8, [&](QStringView piece) {
        joined += piece;
        ++pieces;
    });
    // The range starts at "2" and runs over the gap, so it comes as two pieces, "234ab" and "567".
    // view() has to return the same range as one.
    QCOMPARE(joined, QStringLiteral("234ab567"));
    QCOMPARE(pieces, 2);
    QCOMPARE(pad.view(2, 8), QStringView(u"234ab567"));
    QCOMPARE(pad.view(0, pad.size()), QStringView(u"01234ab56789"));
    QCOMPARE(pad.at(7), QLatin1Char('5'));
    // A length beyond the end is cut to what is there.
    QCOMPARE(pad.mid(6, 100), QStringLiteral("b56789"));
    // Edits after a view still land in the right place.
    pad.insert(1, QStringLiteral("\n"));
    QCOMPARE(pad.toString(), QStringLiteral("0\n1234ab56789"));
    QCOMPARE(pad.lineStart(1), qsizetype(2));
}

void TestPadText::outOfRangeEditsAreClamped()
{
    PadText pad(QStringLiteral("abc"));
    // A negative position becomes 0 and the length still counts from there, so "a" is replaced. A
    // position past the end appends.
    pad.replace(-5, 1, QStringLiteral("X"));
    QCOMPARE(pad.toString(), QStringLiteral("Xbc"));
    pad.replace(10, 4, QStringLiteral("Y"));
    QCOMPARE(pad.toString(), QStringLiteral("XbcY"));
    pad.remove(2, 100);
    QCOMPARE(pad.toString(), QStringLiteral("Xb"));
    const PadText::Change nothing = pad.remove(1, 0);
    QCOMPARE(nothing.removed + nothing.added, qsizetype(0));
    QCOMPARE(pad.lineOf(-3), 0);
    QCOMPARE(pad.lineOf(99), 0);
    // A line that does not exist starts at the text's size.
    QCOMPARE(pad.lineStart(7), pad.size());
}

void TestPadText::takeTextGivesTheBufferBack()
{
    QString text = QStringLiteral("line\n").repeated(1000);
    PadText pad(std::move(text));
    pad.insert(2500, QStringLiteral("typed"));
    const QString taken = pad.takeText();
    QCOMPARE(taken.size(), qsizetype(5005));
    QCOMPARE(taken.mid(2498, 9), QStringLiteral("e\ntypedli"));
    QVERIFY(pad.isEmpty());
    QCOMPARE(pad.lineCount(), 1);
}

// No widgets or windows are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPadText)
#include "tst_pad_text.moc"
