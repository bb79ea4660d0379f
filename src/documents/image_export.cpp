#include "documents/image_export.h"

#include "platform/safe_write.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include "editor/Tmemopad.h"
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace imageexport {

namespace {

int dotsPerMeter(int dpi)
{
    return qRound(dpi / 0.0254);
}

// An image of the given resolution, so that fonts sized in points measure and
// draw as large as on the editor's screen.
QImage imageWithResolution(int width, int height, const Style &style)
{
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) {
        image.setDotsPerMeterX(dotsPerMeter(style.dpiX));
        image.setDotsPerMeterY(dotsPerMeter(style.dpiY));
    }
    return image;
}

// The same picture with a colour table when it has at most 256 colours, as
// block art nearly always has: a third of the bytes to compress, so the
// PNG is written several times faster and is smaller, with every pixel kept.
QImage indexedIfFewColours(const QImage &image)
{
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return image;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return image;
    QHash<QRgb, uchar> positions;
    QList<QRgb> table;
    QRgb last = 0;
    uchar lastSlot = 0;
    bool haveLast = false;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *to = indexed.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = from[x] | 0xFF000000u;
            if (!haveLast || colour != last) {
                auto found = positions.constFind(colour);
                if (found == positions.constEnd()) {
                    if (table.size() == 256)
                        return image;
                    found = positions.insert(colour, uchar(table.size()));
                    table.append(colour);
                }
                last = colour;
                lastSlot = found.value();
                haveLast = true;
            }
            to[x] = lastSlot;
        }
    }
    indexed.setColorTable(table);
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    return indexed;
}

} // namespace

Style editorStyle(const QPlainTextEdit &editor)
{
    const QTextDocument *document = editor.document();
    Style style;
    style.font = document->defaultFont();
    style.option = document->defaultTextOption();
    if (style.option.wrapMode() != QTextOption::NoWrap) {
        // The editor wraps at its viewport's width less both document
        // margins, and less room for the separator mark when that is shown.
        qreal width = editor.viewport()->width() - 2 * document->documentMargin();
        if (style.option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            width -= QFontMetricsF(style.font).horizontalAdvance(QChar(0x21B5));
        style.lineWidth = std::max<qreal>(1, width);
    }
    style.text = editor.palette().color(QPalette::Active, QPalette::Text);
    style.background = editor.palette().color(QPalette::Active, QPalette::Base);
    style.dpiX = editor.logicalDpiX();
    style.dpiY = editor.logicalDpiY();
    return style;
}

Style editorStyle(const TMemoPad &editor)
{
    Style style;
    style.font = editor.font();
    style.option.setTabStopDistance(editor.tabStopDistance());
    if (editor.wordWrap()) {
        // The editor wraps at its viewport's width less both margins.
        style.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        style.lineWidth = std::max<qreal>(1, editor.viewport()->width() - 2 * editor.documentMargin());
    } else {
        style.option.setWrapMode(QTextOption::NoWrap);
    }
    style.text = editor.palette().color(QPalette::Active, QPalette::Text);
    style.background = editor.palette().color(QPalette::Active, QPalette::Base);
    style.dpiX = editor.logicalDpiX();
    style.dpiY = editor.logicalDpiY();
    return style;
}

Picture render(const QTextDocument &document, const Style &style)
{
    Picture picture;
    QTextBlock last = document.lastBlock();
    // The empty block after a final line break is no line of its own.
    if (last.length() <= 1 && last.previous().isValid())
        last = last.previous();
    const int rows = last.blockNumber() + 1;
    if (rows == 1 && last.length() <= 1)
        return picture;

    if (document.characterCount() > kMaxCharacters) {
        picture.result = Result::TooLarge;
        return picture;
    }

    // Measured on an image of the editor's resolution, then drawn on one.
    const QImage probe = imageWithResolution(1, 1, style);
    const QFontMetricsF metrics(style.font, &probe);
    // Every block is at least one row: a document that is too tall by its
    // line count alone is refused without laying out anything.
    const qreal minimumRow = std::max<qreal>(1, metrics.height() + std::min<qreal>(0, metrics.leading()));
    if (rows * minimumRow > kMaxSide) {
        picture.result = Result::TooLarge;
        picture.size = QSize(0, int(std::ceil(rows * minimumRow)));
        return picture;
    }

    // Without wrap a line may be as wide as it likes, as in the editor.
    const qreal lineWidth = style.lineWidth > 0 ? style.lineWidth : qreal(INT_MAX);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    layouts.reserve(size_t(rows));
    qreal width = 0;
    qreal height = 0;
    bool tooLarge = false;
    for (QTextBlock block = document.begin(); block.isValid() && !tooLarge; block = block.next()) {
        auto layout = std::make_unique<QTextLayout>(block.text(), style.font, &probe);
        layout->setTextOption(style.option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(lineWidth);
            line.setPosition(QPointF(0, height));
            height += line.height();
            if (line.leading() < 0)
                height += std::ceil(line.leading());
            // The advance counts trailing blanks too: they are cells of the art.
            width = std::max(width, std::min(line.horizontalAdvance(), lineWidth));
            // One long wrapped line can make thousands of rows: stop at the limit.
            tooLarge = width > kMaxSide || height > kMaxSide;
            if (tooLarge)
                break;
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
        if (block == last)
            break;
    }

    const auto pixels = [](qreal length) { return int(std::ceil(std::min<qreal>(length, INT_MAX))); };
    if (tooLarge) {
        // Measuring stopped there: only the side that ran over is known, as
        // a lower bound.
        picture.result = Result::TooLarge;
        picture.size = height > kMaxSide ? QSize(0, pixels(height)) : QSize(pixels(width), 0);
        return picture;
    }
    picture.size = QSize(pixels(width), pixels(height));
    if (picture.size.width() < 1 || picture.size.height() < 1)
        return picture;
    if (qint64(picture.size.width()) * picture.size.height() > kMaxPixels) {
        picture.result = Result::TooLarge;
        return picture;
    }

    picture.image = imageWithResolution(picture.size.width(), picture.size.height(), style);
    if (picture.image.isNull()) {
        // The memory for it could not be had.
        picture.result = Result::TooLarge;
        return picture;
    }
    picture.image.fill(style.background);
    QPainter painter(&picture.image);
    painter.setPen(style.text);
    for (const auto &layout : layouts)
        layout->draw(&painter, QPointF(0, 0));
    painter.end();
    picture.result = Result::Ok;
    return picture;
}

Result writePng(const QImage &image, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return Result::WriteFailed;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(indexedIfFewColours(image))) {
        if (error)
            *error = writer.errorString();
        file.cancelWriting();
        return Result::WriteFailed;
    }
    if (!platform::commitSaveFile(file, error))
        return Result::WriteFailed;
    return Result::Ok;
}

QString suggestedFileName(const QString &currentFile)
{
    if (currentFile.isEmpty() || currentFile == QLatin1String("0"))
        return QString();
    const QFileInfo info(currentFile);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = info.fileName();
    return info.path() + QLatin1Char('/') + base + QStringLiteral(".png");
}

QString tooLargeMessage(const QSize &size)
{
    QString text = QCoreApplication::translate("ImageExport",
                                               "The document is too large to export as an image.");
    text += QLatin1Char(' ');
    if (size.width() > 0 && size.height() > 0)
        text += QCoreApplication::translate("ImageExport", "It would be %1 x %2 pixels.")
                    .arg(size.width())
                    .arg(size.height());
    // A side measured only until it ran over is a lower bound: what is
    // certain is that it passes the limit.
    else if (size.height() > 0)
        text += QCoreApplication::translate("ImageExport",
                                            "It would be more than %1 pixels high.")
                    .arg(kMaxSide);
    else if (size.width() > 0)
        text += QCoreApplication::translate("ImageExport",
                                            "It would be more than %1 pixels wide.")
                    .arg(kMaxSide);
    else
        text += QCoreApplication::translate("ImageExport",
                                            "It has more than %1 characters.")
                    .arg(kMaxCharacters);
    text += QLatin1Char(' ');
    text += QCoreApplication::translate("ImageExport",
                                        "Images are limited to %1 pixels in width and in "
                                        "height and to %2 million pixels in all.")
                .arg(kMaxSide)
                .arg(kMaxPixels / 1000000);
    return text;
}

} // namespace imageexport
