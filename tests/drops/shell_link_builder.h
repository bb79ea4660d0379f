#pragma once
// Writes Windows shortcut (.lnk) files byte by byte from the published Shell
// Link layout: the 76-byte header, an ID list, LinkInfo with its VolumeID,
// local base path, network link and path suffix, the StringData strings and
// the terminal block. Offsets of interest are recorded so that tests can
// damage exactly one field.

#include <QByteArray>
#include <QString>
#include <QtEndian>

struct ShellLinkLayout {
    // LinkInfo (written when any of these is set)
    QString localBasePath;      // "C:\\dir\\" ; ANSI
    QString commonPathSuffix;   // "file.nfo"; ANSI
    QString networkName;        // "\\\\server\\share"; ANSI
    bool unicodeLinkInfo = false; // header 0x24 with Unicode copies of path and suffix
    // StringData
    QString name;               // description
    QString relativePath;       // "..\\art\\file.nfo"
    QString workingDir;
    bool unicodeStrings = true;
    bool idList = true;
    bool forceNoLinkInfo = false;
};

struct BuiltShellLink {
    QByteArray bytes;
    int linkInfoAt = -1;        // start of LinkInfo, -1 when there is none
    int localBasePathAt = -1;   // first byte of the ANSI local base path
    int stringDataAt = -1;      // first CountCharacters field
};

namespace shell_link_builder {

inline void put16(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray &b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline void set32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Latin-1 stands for the ANSI code page: the tests use code page 1252
// characters below 0x80 and in 0xA0..0xFF, where both agree.
inline QByteArray ansi(const QString &s)
{
    QByteArray b = s.toLatin1();
    b.append('\0');
    return b;
}

inline QByteArray unicode(const QString &s, bool terminated)
{
    QByteArray b;
    for (QChar c : s)
        put16(b, c.unicode());
    if (terminated)
        put16(b, 0);
    return b;
}

} // namespace shell_link_builder

inline BuiltShellLink BuildShellLink(const ShellLinkLayout &layout)
{
    using namespace shell_link_builder;
    BuiltShellLink built;
    QByteArray &b = built.bytes;

    const bool hasLinkInfo = !layout.localBasePath.isEmpty() || !layout.networkName.isEmpty();
    quint32 flags = 0;
    if (layout.idList)
        flags |= 0x01;
    if (hasLinkInfo)
        flags |= 0x02;
    if (!layout.name.isEmpty())
        flags |= 0x04;
    if (!layout.relativePath.isEmpty())
        flags |= 0x08;
    if (!layout.workingDir.isEmpty())
        flags |= 0x10;
    if (layout.unicodeStrings)
        flags |= 0x80;
    if (layout.forceNoLinkInfo)
        flags |= 0x100;

    // ShellLinkHeader
    put32(b, 0x4C);
    b.append(QByteArray::fromHex("0114020000000000C000000000000046"));
    put32(b, flags);
    put32(b, 0x20);                 // FILE_ATTRIBUTE_ARCHIVE
    b.append(QByteArray(24, '\0')); // creation, access, write time
    put32(b, 1234);                 // FileSize
    put32(b, 0);                    // IconIndex
    put32(b, 1);                    // SW_SHOWNORMAL
    put16(b, 0);                    // HotKey
    b.append(QByteArray(10, '\0')); // reserved

    if (layout.idList) {
        // One item (the "My Computer" root) and the terminal zero.
        QByteArray items;
        put16(items, 0x14);
        items.append(char(0x1F));
        items.append(char(0x50));
        items.append(QByteArray::fromHex("E04FD020EA3A6910A2D808002B30309D"));
        put16(items, 0);
        put16(b, quint32(items.size()));
        b.append(items);
    }

    if (hasLinkInfo) {
        built.linkInfoAt = b.size();
        const quint32 headerSize = layout.unicodeLinkInfo ? 0x24 : 0x1C;
        QByteArray body; // everything after the header, offsets from LinkInfo start
        auto offsetOf = [&](const QByteArray &part) {
            const quint32 at = headerSize + quint32(body.size());
            body.append(part);
            return at;
        };
        quint32 linkInfoFlags = 0, volumeAt = 0, localAt = 0, networkAt = 0, suffixAt = 0,
                localUnicodeAt = 0, suffixUnicodeAt = 0;
        if (!layout.localBasePath.isEmpty()) {
            linkInfoFlags |= 0x01;
            QByteArray volume;
            put32(volume, 0x11);       // VolumeIDSize
            put32(volume, 3);          // DRIVE_FIXED
            put32(volume, 0x1234ABCD); // serial number
            put32(volume, 0x10);       // VolumeLabelOffset
            volume.append('\0');       // empty label
            volumeAt = offsetOf(volume);
            localAt = offsetOf(ansi(layout.localBasePath));
        }
        if (!layout.networkName.isEmpty()) {
            linkInfoFlags |= 0x02;
            QByteArray network;
            const QByteArray name = ansi(layout.networkName);
            put32(network, 0x14 + quint32(name.size())); // CommonNetworkRelativeSize
            put32(network, 0);                            // flags
            put32(network, 0x14);                         // NetNameOffset
            put32(network, 0);                            // DeviceNameOffset
            put32(network, 0x00020000);                   // WNNC_NET_LANMAN
            network.append(name);
            networkAt = offsetOf(network);
        }
        suffixAt = offsetOf(ansi(layout.commonPathSuffix));
        if (layout.unicodeLinkInfo) {
            if (!layout.localBasePath.isEmpty())
                localUnicodeAt = offsetOf(unicode(layout.localBasePath, true));
            suffixUnicodeAt = offsetOf(unicode(layout.commonPathSuffix, true));
        }
        QByteArray info;
        put32(info, headerSize + quint32(body.size()));
        put32(info, headerSize);
        put32(info, linkInfoFlags);
        put32(info, volumeAt);
        put32(info, localAt);
        put32(info, networkAt);
        put32(info, suffixAt);
        if (layout.unicodeLinkInfo) {
            put32(info, localUnicodeAt);
            put32(info, suffixUnicodeAt);
        }
        info.append(body);
        if (localAt)
            built.localBasePathAt = built.linkInfoAt + int(localAt);
        b.append(info);
    }

    built.stringDataAt = b.size();
    for (const QString *text : {&layout.name, &layout.relativePath, &layout.workingDir}) {
        if (text->isEmpty())
            continue;
        put16(b, quint32(text->size()));
        b.append(layout.unicodeStrings ? unicode(*text, false) : text->toLatin1());
    }
    put32(b, 0); // TerminalBlock of the ExtraData
    return built;
}
