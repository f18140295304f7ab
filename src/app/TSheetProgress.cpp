/*
 * Reports several running videos on one stream: a block of lines redrawn in place on a terminal,
 * plain appended lines elsewhere. Stage sets an id's label and line, Step changes the text behind
 * that label, and Finish drops the id and leaves its last line above the block. FDrawn carries the
 * block's height to the next Redraw, so other output in between would upset the cursor movement.
 */
#include "TSheetProgress.h"

namespace app
{

TSheetProgress::TSheetProgress(std::FILE *stream, bool terminal)
    : FStream(stream), FTerminal(terminal)
{
}

void TSheetProgress::Print(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), FStream);
}

// Moves up over the block of running videos, writes `finished` (when given)
// where the block began, then the block again below it.
void TSheetProgress::Redraw(const QString &finished)
{
    QString out;
    // Terminals commonly treat a move of 0 lines as 1, so an empty block must send none.
    if (FDrawn > 0)
        out += QStringLiteral("\x1b[%1A").arg(FDrawn);
    out += QStringLiteral("\r\x1b[J");
    if (!finished.isEmpty())
        out += finished + QLatin1Char('\n');
    for (const auto &[id, line] : FLines)
        out += line + QLatin1Char('\n');
    FDrawn = int(FLines.size());
    Print(out);
    std::fflush(FStream);
}

void TSheetProgress::Stage(int id, const QString &label, const QString &text)
{
    FLabels[id] = label;
    const QString line = label + QStringLiteral(": ") + text;
    if (!FTerminal) {
        Print(line + QLatin1Char('\n'));
        std::fflush(FStream);
        return;
    }
    FLines[id] = line;
    Redraw({});
}

void TSheetProgress::Step(int id, const QString &text)
{
    // An unknown id is ignored here, since FLabels[id] below would otherwise create an empty label
    // for it.
    if (!FTerminal || !FLabels.contains(id))
        return;
    FLines[id] = FLabels[id] + QStringLiteral(": ") + text;
    Redraw({});
}

void TSheetProgress::Finish(int id, const QString &text)
{
    // Built before the erasures, which discard the label.
    const QString line = FLabels[id] + QStringLiteral(": ") + text;
    FLabels.erase(id);
    FLines.erase(id);
    if (!FTerminal) {
        Print(line + QLatin1Char('\n'));
        std::fflush(FStream);
        return;
    }
    Redraw(line);
}

} // namespace app
