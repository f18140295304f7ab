#include "TextRender.h"

#include "FilledBitmap.h"
#include "platform/core/RegularFile.h"
#include "platform/core/RegularFileDevice.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <stdexcept>

namespace imgutils
{

namespace
{

constexpr int ChunkSize = 1024;
// Tab stops every eight average character widths, as the system text drawing does.
constexpr int TabStopChars = 8;

struct LineState {
    int maxLines;
    int maxColumn;
    int lines = 0;
    int column = 0;
    bool done = false;
};

// Handles one chunk; a zero byte ends it early.
void takeChunk(const char *bytes, qint64 count, LineState &state, QByteArray &out)
{
    for (qint64 i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\0')
            return;
        if (c == '\n') {
            if (++state.lines >= state.maxLines) {
                state.done = true;
                return;
            }
            out += "\r\n";
            state.column = 0;
        } else if (c != '\r') {
            if (state.column <= state.maxColumn)
                out += c;
            ++state.column;
            // On the last line, once past the column limit, nothing more can
            // be kept: the rest of the line is dropped and its line feed would
            // end the reading. Stop now rather than read on to the file's end.
            if (state.lines == state.maxLines - 1 && state.column > state.maxColumn) {
                state.done = true;
                return;
            }
        }
    }
}

} // namespace

QByteArray ReadTextLines(const QString &fileName, int maxLines, int maxColumn)
{
    QByteArray result;
    if (maxLines <= 0)
        return result;
    // Only a regular file is read, so a FIFO named like a text file cannot block.
    platform::RegularFileDevice file(fileName);
    if (!file.IsOpen())
        throw std::runtime_error("cannot open " + fileName.toStdString());
    LineState state{maxLines, maxColumn};
    char chunk[ChunkSize];
    while (!state.done) {
        const qint64 count = file.Device().read(chunk, ChunkSize);
        if (count <= 0)
            break;
        takeChunk(chunk, count, state, result);
    }
    return result;
}

int RenderTextFile(const QString &fileName, int width, int height, const QFont &font,
                   platform::TColor textColor, platform::TColor background, QImage &bitmap)
{
    if (!platform::IsRegularFile(fileName) || width <= 0 || height <= 0)
        return 1;
    bitmap = MakeFilledBitmap(2 * width, 2 * height, background);
    QPainter painter(&bitmap);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    // The height of a line of text, as the canvas measures the text "H".
    const int lineHeight = metrics.height();
    if (lineHeight < 1)
        return 1;
    const QByteArray text = ReadTextLines(fileName, 2 * height / lineHeight + 1, 2 * width / 2);
    QString lines = QString::fromUtf8(text);
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(TabStopChars * metrics.averageCharWidth());
    painter.setPen(platform::ToQColor(textColor));
    painter.drawText(QRectF(0, 0, 2 * width, 2 * height), lines, option);
    return 0;
}

} // namespace imgutils
