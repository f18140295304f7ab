/*
 * Prints results and progress, and on a live terminal keeps a block of lines that is redrawn in
 * place. Stage, Step and Finish change the lines by video id; Clear then moves up over the block
 * last drawn and Draw writes it anew, with FDrawn carrying its height from one to the other.
 * Finish prints its result between the two, so finished videos stay above the block. Without a
 * terminal nothing is rewritten.
 */
#include "TSheetProgress.h"

#include "TFileName.h"
#include "TSheetAnnotation.h"

#include <QByteArray>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sheet
{

namespace
{

// East Asian wide and full-width characters take two terminal columns.
bool Wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Combining marks, format characters and control characters below 0x20 take no column of their
// own.
int Columns(char32_t c)
{
    const auto category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
        category == QChar::Other_Format || c < 0x20)
        return 0;
    return Wide(c) ? 2 : 1;
}

} // namespace

// Quiet switches FTerminal off, so code that checks FTerminal need not ask for FQuiet as well.
// FColumns stays 0, and lines uncut, when the width cannot be read or is below 2.
TSheetProgress::TSheetProgress(std::FILE *stream, bool terminal, std::FILE *results, bool quiet)
    : FStream(stream), FResults(results), FTerminal(terminal && !quiet), FQuiet(quiet)
{
    winsize size{};
    if (FTerminal && ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        FColumns = size.ws_col;
    FClock.start();
}

bool TSheetProgress::IsLiveTerminal(std::FILE *stream)
{
    const QByteArray term = qgetenv("TERM");
    return isatty(fileno(stream)) != 0 && !term.isEmpty() && term != "dumb";
}

int TSheetProgress::DisplayWidth(const QString &text)
{
    int width = 0;
    for (char32_t c : text.toUcs4())
        width += Columns(c);
    return width;
}

// Cuts between code points, so no surrogate pair is split. A wide character that would cross the
// limit is left out whole: three CJK characters in 5 columns give two, 4 columns wide.
QString TSheetProgress::FitWidth(const QString &text, int columns)
{
    const QList<uint> chars = text.toUcs4();
    int width = 0;
    qsizetype n = 0;
    for (; n < chars.size(); ++n) {
        const int w = Columns(char32_t(chars[n]));
        if (width + w > columns)
            break;
        width += w;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), n);
}

// A line of the block cut to the terminal's width: a wrapped line would take
// two rows, and moving up over the block would then miss one.
QString TSheetProgress::Fit(const QString &line) const
{
    // One column is left free at the right edge: 80 columns give lines of at most 79.
    return FColumns > 0 ? FitWidth(line, FColumns - 1) : line;
}

QString TSheetProgress::Status() const
{
    return QStringLiteral("%1 of %2 done, %3 elapsed")
        .arg(FDone)
        .arg(FTotal)
        .arg(TSheetAnnotation::Clock(FClock.elapsed()));
}

void TSheetProgress::Print(std::FILE *stream, const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Moves up over the block of running videos and clears it.
void TSheetProgress::Clear()
{
    QString out;
    if (FDrawn > 0)
        out += QStringLiteral("\x1b[%1A").arg(FDrawn);
    out += QStringLiteral("\r\x1b[J");
    // With the height back at 0, a second Clear does not move up over finished lines.
    FDrawn = 0;
    Print(FStream, out);
}

// Draws the block: a line per running video, then the overall line.
void TSheetProgress::Draw()
{
    QString out;
    for (const auto &[id, line] : FLines)
        out += Fit(line) + QLatin1Char('\n');
    out += Fit(Status()) + QLatin1Char('\n');
    FDrawn = int(FLines.size()) + 1;
    Print(FStream, out);
}

void TSheetProgress::Expect(int count)
{
    FTotal += count;
}

void TSheetProgress::Stage(int id, const QString &label, const QString &text)
{
    // Names are shown on one line, whatever characters or bytes they hold.
    FLabels[id] = TFileName::Shown(label);
    const QString line = FLabels[id] + QStringLiteral(": ") + text;
    // The label is stored even when quiet, because Finish needs it to name a failed video.
    if (FQuiet)
        return;
    if (!FTerminal) {
        Print(FStream, line + QLatin1Char('\n'));
        return;
    }
    FLines[id] = line;
    Clear();
    Draw();
}

void TSheetProgress::Step(int id, const QString &text)
{
    // A video that has finished has no label any more, so a late step does not bring its line
    // back.
    if (!FTerminal || !FLabels.contains(id))
        return;
    FLines[id] = FLabels[id] + QStringLiteral(": ") + text;
    Clear();
    Draw();
}

void TSheetProgress::Finish(int id, const QString &text, bool failed)
{
    // Built before the label is erased below.
    const QString line =
        FLabels[id] + QStringLiteral(": ") + TFileName::Shown(text) + QLatin1Char('\n');
    FLabels.erase(id);
    FLines.erase(id);
    // Counted before Status is called, so the overall line includes this video.
    ++FDone;
    if (FQuiet) {
        if (failed)
            Print(FStream, line);
        return;
    }
    if (FTerminal)
        Clear();
    if (FResults)
        Print(FResults, line);
    if (FTerminal)
        Draw();
    else
        Print(FStream, QStringLiteral("[%1] %2").arg(Status(), line));
}

} // namespace sheet
