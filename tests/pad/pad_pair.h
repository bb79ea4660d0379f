#pragma once
// A PadView beside a QPlainTextEdit with the same text, font, size and wrap,
// shown, for the tests that hold the view to Qt's editor; and the fonts of
// the program's two display profiles.

#include "pad/pad_view.h"
#include "support/test_font.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QtTest>

// The NFO profile's font as the program sets it ("VIDUD OVU", 16 pixels,
// unsmoothed), or the text profile's ("Courier New", which fontconfig
// substitutes).
inline QFont profileFont(bool nfo)
{
    static const bool loaded =
        QFontDatabase::addApplicationFont(QStringLiteral(ORVANE_SOURCE_DIR "/resources/fonts/fdata.nf")) != -1;
    Q_UNUSED(loaded);
    QFont font(nfo ? QStringLiteral("VIDUD OVU") : QStringLiteral("Courier New"));
    font.setPixelSize(16);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::StyleStrategy((nfo ? QFont::NoAntialias : QFont::PreferDefault) | QFont::PreferNoShaping));
    return font;
}

struct PadPair {
    QPlainTextEdit edit;
    PadView view;

    PadPair(const QString &text, bool wrap, const QFont &font = testFont(), QSize size = QSize(300, 400),
            qreal tabStop = 80)
    {
        edit.setTabStopDistance(tabStop);
        view.setTabStopDistance(tabStop);
        edit.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        if (wrap) {
            edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        view.setWordWrap(wrap);
        for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&edit), static_cast<QAbstractScrollArea *>(&view)}) {
            w->setFont(font);
            w->setFixedSize(size);
        }
        edit.setPlainText(text);
        view.setPlainText(text);
        edit.show();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    void setSelection(qsizetype anchor, qsizetype position)
    {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(anchor));
        cursor.setPosition(int(position), QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        view.setSelection(anchor, position);
    }

    void scrollTo(int x, int y)
    {
        for (QAbstractScrollArea *w : {static_cast<QAbstractScrollArea *>(&edit), static_cast<QAbstractScrollArea *>(&view)}) {
            w->verticalScrollBar()->setValue(y);
            w->horizontalScrollBar()->setValue(x);
        }
    }

    // Text, caret and anchor as Qt's editor has them, or what differs.
    QString difference() const
    {
        const QTextCursor cursor = edit.textCursor();
        if (view.toPlainText() != edit.toPlainText())
            return QStringLiteral("text \"%1\", Qt's editor \"%2\"").arg(view.toPlainText(), edit.toPlainText());
        if (view.cursorPosition() != cursor.position() || view.anchorPosition() != cursor.anchor())
            return QStringLiteral("caret %1 anchor %2, Qt's editor caret %3 anchor %4")
                .arg(view.cursorPosition())
                .arg(view.anchorPosition())
                .arg(cursor.position())
                .arg(cursor.anchor());
        return QString();
    }
};
