#pragma once
// Progress of "vostrel sheet" on the error output. On a terminal every video
// being worked on has a line of its own that is rewritten in place (its stage
// and frame count); a finished video's line stays above them. Elsewhere (a
// pipe, a file) each stage is one plain line and counts are left out.
// User-interface thread only.
#include <QString>
#include <cstdio>
#include <map>

namespace app
{

class TSheetProgress
{
public:
    TSheetProgress(std::FILE *stream, bool terminal);

    // Video `id` (named `label`) has entered a new stage.
    void Stage(int id, const QString &label, const QString &text);
    // Video `id` has moved on within its stage (shown on a terminal only).
    void Step(int id, const QString &text);
    // Video `id` is done; `text` says how it ended.
    void Finish(int id, const QString &text);

private:
    std::FILE *FStream;
    bool FTerminal;
    std::map<int, QString> FLabels; // videos being worked on
    std::map<int, QString> FLines;  // their lines, by id
    int FDrawn = 0;                 // lines drawn below the finished ones
    int FColumns = 0;               // the terminal's width; 0 when unknown

    QString Fit(const QString &line) const;
    void Redraw(const QString &finished);
    void Print(const QString &line);
};

} // namespace app
