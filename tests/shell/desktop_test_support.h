#pragma once
// Reading desktop entries back the way a desktop does, for the suites that
// check what the integration writes.

#include <QString>
#include <QStringList>

namespace desktoptest {

// Undoes the string escapes of a desktop entry value.
inline QString unescapeString(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else
            text += next;  // "\\" and anything else
    }
    return text;
}

// The arguments of an Exec value: string escapes first, then the quoting
// rule; "%%" in a quoted argument is a literal '%'. An unquoted field code
// stays as written. Returns no arguments when the quoting is broken.
inline QStringList execArguments(const QString &execValue)
{
    const QString line = unescapeString(execValue);
    QStringList arguments;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line.at(i) == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QString argument;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const QChar c = line.at(i++);
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\\') && i < line.size()
                    && QStringLiteral("\"`$\\").contains(line.at(i))) {
                    argument += line.at(i++);
                    continue;
                }
                // Characters the quoting rule requires escaped may not stand alone.
                if (QStringLiteral("\"`$\\").contains(c))
                    return {};
                argument += c;
            }
            if (!closed)
                return {};
            // Launchers expand field codes in quoted arguments too, so a
            // literal '%' must come doubled and nothing else may follow one.
            QString literal;
            for (qsizetype k = 0; k < argument.size(); ++k) {
                if (argument.at(k) != QLatin1Char('%')) {
                    literal += argument.at(k);
                    continue;
                }
                if (k + 1 == argument.size() || argument.at(k + 1) != QLatin1Char('%'))
                    return {};
                literal += QLatin1Char('%');
                ++k;
            }
            argument = literal;
        } else {
            while (i < line.size() && line.at(i) != QLatin1Char(' '))
                argument += line.at(i++);
        }
        arguments.append(argument);
    }
    return arguments;
}

// The value of a key in the entry's text, or a null string.
inline QString entryValue(const QByteArray &entryText, const QString &key)
{
    for (const QByteArray &line : entryText.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(key + QLatin1Char('=')))
            return text.mid(key.size() + 1);
    }
    return QString();
}

} // namespace desktoptest
