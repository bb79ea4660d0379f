#pragma once
// The 128-byte record that art files carry after their text (with an
// optional block of comment lines before it and an end-of-file byte 0x1A
// before both): who made the file, when, and how it is meant to be shown.
// Plain functions without widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct SauceRecord {
    QString title;
    QString author;
    QString group;
    QString date;          // CCYYMMDD as stored, blanks trimmed
    quint32 fileSize = 0;  // as stored; often wrong, never trusted
    quint8 dataType = 0;
    quint8 fileType = 0;
    quint16 tInfo[4] = {0, 0, 0, 0};
    quint8 flags = 0;
    QString fontName;      // TInfoS
    QStringList comments;

    // Character and binary text art say with flag bit 0 that blink means a
    // bright background.
    bool iceColors() const;
    // The width in columns the art was drawn for; 0 when the record does not say.
    int columns() const;
    // "Character (ANSi)" and the like, for people.
    QString dataTypeText() const;
    // The date as the locale writes it, or the stored text when it is no date.
    QString dateText() const;
};

struct SauceSplit {
    bool found = false;
    // Bytes of the text proper; the rest of the file (the 0x1A before the
    // record, the comments and the record) is the trailer, kept to be
    // written back unchanged.
    qsizetype bodyLength = 0;
    SauceRecord record;
};

// Looks for a record at the very end of `bytes`. A record that is cut short,
// has another identifier or version, or announces comments that are not
// there is not taken: the file is then text to the end.
SauceSplit SplitSauce(const QByteArray &bytes);

