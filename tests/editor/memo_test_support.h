#pragma once
// A shown editor with a fixed font and size, so that word wrap is the same on
// every run, and an independent model of the display lines that a text of
// runs without spaces must have.

#include "editor/Tmemopad.h"
#include "support/test_font.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>
#include <QVector>

#include <memory>

inline std::unique_ptr<TMemoPad> makeMemo(int width = 320, int height = 300)
{
    auto memo = std::make_unique<TMemoPad>();
    memo->setFont(testFont());
    memo->setFixedSize(width, height);
    memo->show();
    QApplication::processEvents();
    return memo;
}

// Characters per wrapped row of the memo's size and font, read from Qt's own
// editor laying out a long run.
inline int wrapColumns(TMemoPad &memo)
{
    QPlainTextEdit reference;
    reference.setFont(memo.font());
    reference.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reference.setFixedSize(memo.size());
    reference.show();
    QApplication::processEvents();
    reference.setPlainText(QString(1000, QLatin1Char('m')));
    QTextBlock block = reference.document()->firstBlock();
    reference.document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineAt(0).textLength();
}

struct Row {
    int start;
    int length;
};

// Display rows of a CR LF text whose lines hold no spaces; columns 0 = no wrap.
inline QVector<Row> modelRows(const QString &text, int columns)
{
    QVector<Row> rows;
    int start = 0;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        const int length = int(line.size());
        if (columns <= 0 || length <= columns) {
            rows.append({start, length});
        } else {
            for (int k = 0; k < length; k += columns)
                rows.append({start + k, std::min(columns, length - k)});
        }
        start += length + 2;
    }
    return rows;
}

inline int modelLineOf(const QVector<Row> &rows, int index)
{
    int line = 0;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].start <= index)
            line = r;
    }
    return line;
}

// Units that lie on the LF of a CR LF pair (the middle of a line break).
inline bool isInsideBreak(const QString &text, int index)
{
    return index > 0 && index < text.size() && text[index] == QLatin1Char('\n')
           && text[index - 1] == QLatin1Char('\r');
}
