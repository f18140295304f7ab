#pragma once
// Progress and results of "vostrel sheet". Each sheet's result is printed on
// the results stream (standard output) as soon as it is known; with Quiet only
// failures are, on the progress stream. Progress goes to the progress stream
// (standard error): on a live terminal every video being worked on has a line
// of its own that is rewritten in place (its stage and frame count), cut to
// the terminal's width by display columns (a CJK character takes two), below
// them a line "n of m done" with the time elapsed; on a dumb terminal
// (TERM=dumb) or elsewhere (a pipe, a file) each stage is one plain line and
// counts are left out. User-interface thread only.
#include <QElapsedTimer>
#include <QString>
#include <cstdio>
#include <map>

namespace sheet
{

class TSheetProgress
{
public:
    TSheetProgress(std::FILE *stream, bool terminal, std::FILE *results = nullptr,
                   bool quiet = false);

    // Whether `stream` is a terminal that can rewrite lines (not TERM=dumb).
    static bool IsLiveTerminal(std::FILE *stream);
    // Columns `text` takes on a terminal, and `text` cut to at most `columns`.
    static int DisplayWidth(const QString &text);
    static QString FitWidth(const QString &text, int columns);

    // `count` more sheets are known to come (the total starts at 0).
    void Expect(int count);
    // Video `id` (named `label`) has entered a new stage.
    void Stage(int id, const QString &label, const QString &text);
    // Video `id` has moved on within its stage (shown on a terminal only).
    void Step(int id, const QString &text);
    // Video `id` is done; `text` says how it ended.
    void Finish(int id, const QString &text, bool failed);

private:
    std::FILE *FStream;
    std::FILE *FResults;
    bool FTerminal;
    bool FQuiet;
    std::map<int, QString> FLabels; // videos being worked on
    std::map<int, QString> FLines;  // their lines, by id
    int FDrawn = 0;                 // lines drawn below the finished ones
    int FColumns = 0;               // the terminal's width; 0 when unknown
    int FDone = 0;
    int FTotal = 0;
    QElapsedTimer FClock;

    QString Fit(const QString &line) const;
    QString Status() const;
    void Clear();
    void Draw();
    void Print(std::FILE *stream, const QString &line);
};

} // namespace sheet
