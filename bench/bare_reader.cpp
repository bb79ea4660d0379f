// The yardstick for opening a file: the least any Qt program does to show
// one. It reads the file, decodes it to a QString (UTF-8, or Latin-1 for an
// NFO) and shows its first 50 lines in a label, in a window named after the
// file. open-bench.sh times it beside the real program.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const QString text = path.endsWith(QLatin1String(".nfo")) ? QString::fromLatin1(bytes)
                                                               : QString::fromUtf8(bytes);
    QLabel label;
    label.setText(text.section(QLatin1Char('\n'), 0, 49));
    label.setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - bare reader"));
    label.resize(800, 600);
    label.show();
    return app.exec();
}
