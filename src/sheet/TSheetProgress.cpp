#include "TSheetProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace app
{

TSheetProgress::TSheetProgress(std::FILE *stream, bool terminal)
    : FStream(stream), FTerminal(terminal)
{
    winsize size{};
    if (terminal && ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        FColumns = size.ws_col;
}

// A line of the block cut to the terminal's width: a wrapped line would take
// two rows, and moving up over the block would then miss one.
QString TSheetProgress::Fit(const QString &line) const
{
    return FColumns > 0 && line.size() >= FColumns ? line.left(FColumns - 1) : line;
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
    if (FDrawn > 0)
        out += QStringLiteral("\x1b[%1A").arg(FDrawn);
    out += QStringLiteral("\r\x1b[J");
    if (!finished.isEmpty())
        out += finished + QLatin1Char('\n');
    for (const auto &[id, line] : FLines)
        out += Fit(line) + QLatin1Char('\n');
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
    if (!FTerminal || !FLabels.contains(id))
        return;
    FLines[id] = FLabels[id] + QStringLiteral(": ") + text;
    Redraw({});
}

void TSheetProgress::Finish(int id, const QString &text)
{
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
