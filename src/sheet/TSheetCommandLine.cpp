/*
 * Turns the words of a "vostrel" command line into sheet options and makes the help, version and
 * usage-error texts. Parse() fills a QCommandLineParser from the table kOptionTexts and hands it
 * to ReadSettings(), which calls one reader after another, each for its own group of options. A
 * reader returns an empty string when all went well, or an error text, and the first error ends
 * the reading. Where an option is not given, most readers leave the value that TSheetOptions
 * starts with. IsCommand() and IsUnknownCommand() judge the first argument alone, to tell a
 * command from something to open in the window.
 */
#include "TSheetCommandLine.h"

#include "TSheetAnnotation.h"
#include "platform/graphics/TColor.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace sheet
{

namespace
{

// The sub-command's options: names, help text, value name (none for a switch).
struct TOptionText {
    // The parser accepts any of these names; the constants further down ask for an option by its
    // long one.
    QStringList names;
    const char *help;
    // Null marks a switch: fromLatin1() makes an empty string of it, and an option with an empty
    // value name takes no value. With a text here, leaving the value out on the command line is a
    // parse error.
    const char *value;
};
// The help lists the options in this order. Defaults named in the texts are plain words, so a
// changed default, such as the limit of 8 jobs in ReadSettings(), has to be changed here as well.
const TOptionText kOptionTexts[] = {
    {{"o", "output"},
     "Writes the sheets into DIR instead of beside each video, each in the folder it lies in "
     "below the folder walked by -r (or below the folder the videos named share).",
     "DIR"},
    {{"title"},
     "Takes only title N of a DVD folder (default: every title, the longest first).",
     "N"},
    {{"logo-text"}, "Stamps TEXT as the logo (default: the window's initial logo text).", "TEXT"},
    {{"logo-color"},
     "Colour of the text logo: a colour name or #RRGGBB (default: the window text colour).",
     "COLOR"},
    {{"logo-bmp"}, "Stamps the bitmap FILE as the logo instead of a text.", "FILE"},
    {{"no-logo"}, "Stamps no logo.", nullptr},
    {{"no-credit"}, "Leaves out the credit line.", nullptr},
    {{"keep-captures"},
     "Also keeps the frames of each sheet as BMP captures (at the video's coded size) in DIR.",
     "DIR"},
    {{"grid"},
     "Tiles COLS across and ROWS down, in reading order (default: 2x5, column by column).",
     "COLSxROWS"},
    {{"width"}, "Makes the page PX pixels wide (default: 600).", "PX"},
    {{"format"}, "Writes the sheet as jpg, png or webp (default: jpg).", "FORMAT"},
    {{"quality"}, "JPEG or WebP quality, 1 to 100 (default: 90).", "N"},
    {{"timestamps"}, "Prints each tile's time on it.", nullptr},
    {{"timestamp-format"},
     "Writes times as FMT: %H hours, %h hours unpadded, %M minutes, %m all minutes, %S "
     "seconds, %s all seconds, %f milliseconds, %T %H:%M:%S, %% a % (default: %h:%M:%S).",
     "FMT"},
    {{"count"},
     "Takes N frames, on as many pages of the grid as they fill (NAME.EXT.jpg, "
     "NAME.EXT-2.jpg, ...) (default: one page).",
     "N"},
    {{"interval"}, "Takes a frame every T (seconds or [HH:]MM:SS) instead, on as many pages.", "T"},
    {{"vtt"},
     "Writes a thumbnail sprite NAME.EXT.vtt.jpg and a WebVTT file NAME.EXT.vtt of its cues "
     "(#xywh=) for web players' seek previews instead of the sheet.",
     nullptr},
    {{"header"},
     "Adds a band above the tiles: file name, size, length, picture size, codecs, bit rate.",
     nullptr},
    {{"skip-blank"},
     "Leaves out black or frozen stretches at the start and end (leaders, credits) and takes, "
     "of several frames across each span, the sharpest and most colourful that is not black, "
     "not flat and not a repeat of the tile before.",
     nullptr},
    {{"deinterlace"},
     "Deinterlaces the frames: auto (those the video marks as interlaced), on (all) or off "
     "(default: auto).",
     "MODE"},
    {{"from"}, "Takes frames from time T on (seconds or [HH:]MM:SS).", "T"},
    {{"to"}, "Takes frames up to time T (seconds or [HH:]MM:SS).", "T"},
    {{"r", "recursive"}, "Walks folders given for videos and DVD folders.", nullptr},
    {{"ext"},
     "Extensions -r takes (default: 3gp,asf,avi,divx,flv,m2ts,m4v,mkv,mov,mp4,mpeg,mpg,mts,"
     "ogv,ts,vob,webm,wmv).",
     "LIST"},
    {{"files-from"},
     "Also reads the names of videos from FILE, one a line (\"-\": standard input).",
     "FILE"},
    {{"0", "null"},
     "Names in --files-from end with a NUL character instead of a line end.",
     nullptr},
    {{"shard"},
     "Takes only share K of N of the videos (by a hash of each name), for N machines.",
     "K/N"},
    {{"report"},
     "Writes a JSON record per sheet (input, output, status, reason, times) to FILE, also "
     "when interrupted (Ctrl-C).",
     "FILE"},
    {{"j", "jobs"},
     "Works on N videos at once (default: the processors, at most 8; at most 4 per processor).",
     "N"},
    {{"force"},
     "Replaces existing sheets that this tool wrote (without it, such a video is skipped); "
     "another file of that name, or the sheet of another video, is never replaced.",
     nullptr},
    {{"q", "quiet"}, "Shows no progress and no results, only failures.", nullptr},
};

// Help without Qt's own options, which the sub-command does not take.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Shows this help."));
// The parser does nothing by itself when this or kHelp is set; Parse() has to test for them and
// supply the text.
const QCommandLineOption kVersion(QStringLiteral("version"),
                                  QStringLiteral("Shows the program's version."));

// Each name must be spelled as in kOptionTexts. The compiler cannot check this: for a name the
// parser does not know, isSet() only logs a warning and answers false, so the option would seem
// never to be given.
const QString kOutput = QStringLiteral("output"), kTitle = QStringLiteral("title"),
              kLogoText = QStringLiteral("logo-text"), kLogoColor = QStringLiteral("logo-color"),
              kLogoBmp = QStringLiteral("logo-bmp"), kKeep = QStringLiteral("keep-captures"),
              kJobs = QStringLiteral("jobs"), kForce = QStringLiteral("force"),
              kNoLogo = QStringLiteral("no-logo"), kNoCredit = QStringLiteral("no-credit"),
              kGrid = QStringLiteral("grid"), kWidth = QStringLiteral("width"),
              kFormat = QStringLiteral("format"), kQuality = QStringLiteral("quality"),
              kTimestamps = QStringLiteral("timestamps"), kHeader = QStringLiteral("header"),
              kSkipBlank = QStringLiteral("skip-blank"), kFrom = QStringLiteral("from"),
              kTo = QStringLiteral("to"), kRecursive = QStringLiteral("recursive"),
              kExt = QStringLiteral("ext"), kFilesFrom = QStringLiteral("files-from"),
              kNull = QStringLiteral("null"), kShard = QStringLiteral("shard"),
              kReport = QStringLiteral("report"), kQuiet = QStringLiteral("quiet"),
              kDeinterlace = QStringLiteral("deinterlace"), kCount = QStringLiteral("count"),
              kInterval = QStringLiteral("interval"), kVtt = QStringLiteral("vtt"),
              kTimestampFormat = QStringLiteral("timestamp-format");

// Used both by "vostrel sheet --help" and, after the program's own text, by ProgramHelp(), so it
// has to read well in both places.
const QString kSheetSummary = QStringLiteral(
    "Makes the contact sheet of each video without opening the window: ten frames "
    "spread over the video (at 5 %, 15 %, ... 95 % of its length), tiled two across "
    "and five down on a page 600 pixels wide with the logo and the credit line, "
    "written as NAME.EXT.jpg beside the video NAME.EXT. A DVD folder (one holding "
    "VIDEO_TS) gives a sheet for each title, NAME_titleNN.jpg. A video that fails does "
    "not stop the others. Exit status: 0 when every sheet was written or skipped, 1 when "
    "any video failed, 2 for a usage error (nothing is then done).");

// The largest -j: more players than this only wait on each other.
int MaxJobs()
{
    // idealThreadCount() may give less than 1 when the number of processors is unknown, and the
    // result must stay at least 1 because ReadSettings() divides by the number of jobs. With 4
    // processors the limit is 16.
    return 4 * std::max(1, QThread::idealThreadCount());
}

void SetUpSheetParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(kSheetSummary);
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    for (const TOptionText &option : kOptionTexts)
        parser.addOption(QCommandLineOption(option.names, QString::fromUtf8(option.help),
                                            QString::fromLatin1(option.value)));
    // Positional arguments declared here only shape the help; the parser does not insist on them,
    // so ReadInputs() checks for videos itself. Parse() relies on the word "sheet" standing right
    // after "[options]" in the usage line.
    parser.addPositionalArgument(QStringLiteral("sheet"), QStringLiteral("The sub-command."),
                                 QStringLiteral("sheet"));
    parser.addPositionalArgument(QStringLiteral("VIDEO"),
                                 QStringLiteral("Video files, DVD folders and (with -r) folders."),
                                 QStringLiteral("VIDEO..."));
}

// A whole number from `lowest` to `highest`, or nothing.
std::optional<int> Count(const QString &text, int lowest, int highest = INT_MAX)
{
    // toInt() clears `ok` for empty text, for trailing letters as in "12x" and for numbers too
    // large for an int, so all of these end as nothing rather than as 0.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= lowest && value <= highest ? std::optional<int>(value) : std::nullopt;
}

// Reads option `name`, when given, into `value`: a whole number from
// `lowest` to `highest`; a usage error's text otherwise.
QString ReadNumber(const QCommandLineParser &parser, const QString &name, int lowest, int highest,
                   int &value)
{
    // Without the option `value` is left alone, so the caller's default stands; it is also
    // unchanged after an error.
    if (!parser.isSet(name))
        return {};
    const auto number = Count(parser.value(name), lowest, highest);
    if (!number)
        return QStringLiteral("--%1: \"%2\" is no number of %3 to %4")
            .arg(name, parser.value(name))
            .arg(lowest)
            .arg(highest);
    value = *number;
    return {};
}

// Reads the logo options into `sheet`; a usage error's text otherwise.
QString ReadLogo(const QCommandLineParser &parser, TContactSheet::TSettings &sheet)
{
    // The bitmap and the text logo exclude each other. Returning here leaves the text and colour
    // settings unset, which is why a text option beside --logo-bmp is refused rather than ignored.
    if (parser.isSet(kLogoBmp)) {
        if (parser.isSet(kLogoText) || parser.isSet(kLogoColor))
            return QStringLiteral("--logo-bmp cannot be combined with --logo-text or "
                                  "--logo-color");
        sheet.LogoKind = TContactSheet::TLogoKind::lkBitmap;
        // Kept as typed; CheckLogo() in the command maps the path to the host and tries to load
        // the file before any video is opened.
        sheet.LogoBitmap = parser.value(kLogoBmp);
        return {};
    }
    sheet.LogoKind = TContactSheet::TLogoKind::lkText;
    sheet.LogoText = parser.isSet(kLogoText) ? parser.value(kLogoText)
                                             : QString::fromLatin1(TContactSheet::kInitialLogoText);
    // The default colour is set first, so that --logo-color only has to replace it once its value
    // has proved valid.
    sheet.LogoColor = platform::ToQColor(platform::clWindowText);
    if (parser.isSet(kLogoColor)) {
        const QColor color = QColor::fromString(parser.value(kLogoColor));
        if (!color.isValid())
            return QStringLiteral("--logo-color: \"%1\" is no colour name or #RRGGBB")
                .arg(parser.value(kLogoColor));
        sheet.LogoColor = color;
    }
    return {};
}

// Reads the page's grid, width, format, quality and stamps.
QString ReadPage(const QCommandLineParser &parser, TSheetOptions &options)
{
    TContactSheet::TLayout &layout = options.Layout;
    if (parser.isSet(kGrid)) {
        static const QRegularExpression grid(QStringLiteral("^(\\d{1,2})[xX](\\d{1,2})$"));
        // The captures may be read before hasMatch() is tested: without a match they are empty and
        // Count() gives nothing. The pattern limits only the digits, Count() the range: "3x4"
        // gives 3 columns and 4 rows, while "0x5" and "11x5" match the pattern but are refused.
        const auto match = grid.match(parser.value(kGrid));
        const auto columns = Count(match.captured(1), 1, 10),
                   rows = Count(match.captured(2), 1, 20);
        if (!match.hasMatch() || !columns || !rows)
            return QStringLiteral(
                       "--grid: \"%1\" is no COLSxROWS of 1 to 10 columns and 1 to 20 rows")
                .arg(parser.value(kGrid));
        layout.Columns = *columns;
        layout.Rows = *rows;
        // Giving a grid also changes the order of the tiles, even for "2x5": without --grid they
        // run column by column.
        layout.ReadingOrder = true;
    }
    if (const QString error = ReadNumber(parser, kWidth, 100, 10000, layout.PageWidth);
        !error.isEmpty())
        return error;
    // FormatOf() stores the format it recognises in options.Format and tells whether it knew the
    // name; it is called only when the option is given.
    if (parser.isSet(kFormat) && !TSheetWriter::FormatOf(parser.value(kFormat), options.Format))
        return QStringLiteral("--format: \"%1\" is none of jpg, png, webp")
            .arg(parser.value(kFormat));
    if (const QString error = ReadNumber(parser, kQuality, 1, 100, options.Quality);
        !error.isEmpty())
        return error;
    // With --no-logo, CheckLogo() does not look at the bitmap, so --logo-bmp may then name a file
    // that does not exist.
    layout.Logo = !parser.isSet(kNoLogo);
    layout.Credit = !parser.isSet(kNoCredit);
    options.Timestamps = parser.isSet(kTimestamps);
    options.TimestampFormat = parser.value(kTimestampFormat);
    // Checked here, so that a bad format is a usage error before any video is opened rather than a
    // surprise on the finished sheets.
    if (!TSheetAnnotation::ValidClockFormat(options.TimestampFormat))
        return QStringLiteral("--timestamp-format: \"%1\" holds a conversion other than %H, %h, "
                              "%M, %m, %S, %s, %f, %T, %%")
            .arg(options.TimestampFormat);
    options.Vtt = parser.isSet(kVtt);
    if (const QString error = ReadNumber(parser, kCount, 1, 1000, options.Count); !error.isEmpty())
        return error;
    if (parser.isSet(kInterval)) {
        // ParseTime() gives -1 for text it cannot read, and 0 for zero or for times that round to
        // it, such as "0.0001"; the test for 0 or less catches all of them.
        options.Interval = TSheetCommandLine::ParseTime(parser.value(kInterval));
        if (options.Interval <= 0)
            return QStringLiteral("--interval: \"%1\" is no time above 0 (seconds or [HH:]MM:SS)")
                .arg(parser.value(kInterval));
        // Both options decide how many frames are taken, so only one may be given. The check comes
        // after the reading of the interval, so a bad time is reported first.
        if (parser.isSet(kCount))
            return QStringLiteral("--interval cannot be combined with --count");
    }
    options.Header = parser.isSet(kHeader);
    options.SkipBlank = parser.isSet(kSkipBlank);
    // The sheet tool's tiles are the pictures as shown, to the pixel.
    layout.ExactAspect = true;
    if (parser.isSet(kDeinterlace)) {
        const auto mode = platform::FramePipeline::ParseMode(parser.value(kDeinterlace));
        if (!mode)
            return QStringLiteral("--deinterlace: \"%1\" is none of auto, on, off")
                .arg(parser.value(kDeinterlace));
        options.Deinterlace = *mode;
    }
    return {};
}

// Reads --from and --to.
QString ReadSpan(const QCommandLineParser &parser, TSheetOptions &options)
{
    // Both ends go through the same steps; the name of the option picks the field that gets the
    // time.
    for (const QString &name : {kFrom, kTo}) {
        if (!parser.isSet(name))
            continue;
        const qint64 ms = TSheetCommandLine::ParseTime(parser.value(name));
        // Zero is a valid time here, unlike for --interval; only the -1 of unreadable text is
        // refused.
        if (ms < 0)
            return QStringLiteral("--%1: \"%2\" is no time (seconds or [HH:]MM:SS)")
                .arg(name, parser.value(name));
        (name == kFrom ? options.From : options.To) = ms;
    }
    // A negative To skips the check; ParseTime() never gives one for a time it accepts. Equal ends
    // are refused too: --from 90 with --to 1:30 makes both 90000 ms and leaves no span.
    if (options.To >= 0 && options.To <= options.From)
        return QStringLiteral("--to must lie after --from");
    return {};
}

// Reads where the videos come from.
QString ReadInputs(const QCommandLineParser &parser, TSheetOptions &options)
{
    TSheetInputs::TRequest &inputs = options.Inputs;
    // The parser has already dropped the program's name; the first positional argument is the word
    // "sheet" itself, and the videos follow it.
    inputs.Arguments = parser.positionalArguments().mid(1);
    inputs.Recursive = parser.isSet(kRecursive);
    inputs.Extensions = TSheetInputs::DefaultExtensions();
    if (parser.isSet(kExt)) {
        // --ext replaces the default list instead of adding to it. Each entry is trimmed,
        // lower-cased and freed of one leading dot, so " .MKV" becomes "mkv".
        inputs.Extensions.clear();
        for (const QString &ext : parser.value(kExt).split(QLatin1Char(','), Qt::SkipEmptyParts))
            inputs.Extensions << ext.trimmed().toLower().remove(QRegularExpression("^\\."));
        // A value such as "," holds only empty parts, which the split skips.
        if (inputs.Extensions.isEmpty())
            return QStringLiteral("--ext: no extension given");
    }
    inputs.FilesFrom = parser.value(kFilesFrom);
    inputs.NulSeparated = parser.isSet(kNull);
    if (inputs.NulSeparated && inputs.FilesFrom.isEmpty())
        return QStringLiteral("-0 is for --files-from");
    if (parser.isSet(kShard)) {
        static const QRegularExpression shard(QStringLiteral("^(\\d{1,6})/(\\d{1,6})$"));
        const auto match = shard.match(parser.value(kShard));
        // N is read first because it is the upper limit for K: "2/5" is accepted, "0/5" and "6/5"
        // are not. If N is missing or 0, K is not read at all, so testing K below covers both.
        const auto n = Count(match.captured(2), 1);
        const auto k = n ? Count(match.captured(1), 1, *n) : std::nullopt;
        if (!match.hasMatch() || !k)
            return QStringLiteral("--shard: \"%1\" is no K/N with 1 <= K <= N")
                .arg(parser.value(kShard));
        inputs.Shard = *k;
        inputs.Shards = *n;
    }
    // Either source is enough: with --files-from no video has to be named on the command line.
    // Whether the names lead to videos is found out later, by TSheetInputs::Collect().
    if (inputs.Arguments.isEmpty() && inputs.FilesFrom.isEmpty())
        return QStringLiteral("no video given; see \"vostrel sheet --help\"");
    return {};
}

// Reads the numbers and folders into `options`; a usage error's text otherwise.
QString ReadSettings(const QCommandLineParser &parser, TSheetOptions &options)
{
    // Each player decodes with threads of its own: by default one job per
    // processor, each player then decoding on one thread.
    const int processors = std::max(1, QThread::idealThreadCount());
    options.Jobs = std::min(processors, 8);
    if (parser.isSet(kJobs)) {
        const auto jobs = Count(parser.value(kJobs), 1);
        if (!jobs)
            return QStringLiteral("-j: \"%1\" is no number of 1 or more").arg(parser.value(kJobs));
        // A number above the limit is lowered without a message, not refused: -j 100 on 4
        // processors gives 16 jobs.
        options.Jobs = std::min(*jobs, MaxJobs());
    }
    // Shares the processors among the players. With 16 processors the default is 8 jobs of 2
    // threads each; with 4 processors and -j 16 the division gives 0, which is raised to 1. Jobs
    // is at least 1 on both paths above, so the division cannot fail. It must come after Jobs has
    // its final value.
    options.DecoderThreads = std::max(1, processors / options.Jobs);
    if (parser.isSet(kTitle)) {
        const auto title = Count(parser.value(kTitle), 1);
        if (!title)
            return QStringLiteral("--title: \"%1\" is no title number").arg(parser.value(kTitle));
        options.Title = *title;
    }
    // value() is empty for an option not given, and CheckFolders() in the command passes over
    // empty folders and an empty report name.
    options.OutputFolder = parser.value(kOutput);
    options.CaptureFolder = parser.value(kKeep);
    options.Force = parser.isSet(kForce);
    options.Quiet = parser.isSet(kQuiet);
    options.Report = parser.value(kReport);
    using TReader = QString (*)(const QCommandLineParser &, TSheetOptions &);
    // The order decides which error is shown when there are several: a missing video is reported
    // before a bad grid, and a bad grid before a bad time span. An error in the job or title
    // number above comes before them all.
    for (const TReader reader : {ReadInputs, ReadPage, ReadSpan})
        if (const QString error = reader(parser, options); !error.isEmpty())
            return error;
    // Comes last and outside the loop because it fills the sheet's own settings and so has another
    // signature.
    return ReadLogo(parser, options.Sheet);
}

} // namespace

// Gives the time in milliseconds, or -1 for text that is no time, which includes negative numbers,
// ".5" and "5.". Minutes and seconds may exceed 59: "90:00" is 5400000 and "1:75" is 135000.
qint64 TSheetCommandLine::ParseTime(const QString &text)
{
    // Seconds ("90", "12.5") or [HH:]MM:SS[.fff].
    static const QRegularExpression clock(
        QStringLiteral("^(?:(\\d+):)?(?:(\\d+):)?(\\d+(?:\\.\\d+)?)$"));
    const auto match = clock.match(text.trimmed());
    if (!match.hasMatch())
        return -1;
    double seconds = match.captured(3).toDouble();
    // With a single colon the first group takes the number and the second stays empty, so the
    // first group means hours only when the second is filled. "1:02:03.5" gives 3600 + 120 + 3.5
    // seconds, thus 3723500; "2:30" gives 120 + 30, thus 150000.
    if (match.hasCaptured(2) && !match.captured(2).isEmpty()) // HH:MM:SS
        seconds += match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60;
    else if (match.hasCaptured(1) && !match.captured(1).isEmpty()) // MM:SS
        seconds += match.captured(1).toDouble() * 60;
    // Rounds instead of cutting off, since a decimal fraction may be held as a double slightly
    // below its true value.
    return std::llround(seconds * 1000);
}

// TSheetCommand::Main() reads arguments[1] without testing the count, so this must hold before it
// is called.
bool TSheetCommandLine::IsCommand(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return false;
    static const QStringList words{QStringLiteral("sheet"), QStringLiteral("-h"),
                                   QStringLiteral("--help"), QStringLiteral("--version")};
    // An unknown command counts as a command too, so that Main() can answer it with a usage error
    // and status 2.
    return words.contains(arguments[1]) || IsUnknownCommand(arguments);
}

bool TSheetCommandLine::IsUnknownCommand(const QStringList &arguments)
{
    // A bare word that names no file or folder ("vostrel sheets") is a
    // mistyped sub-command, not something to open in the window.
    static const QRegularExpression word(QStringLiteral("^[a-z][a-z0-9-]*$"));
    // Names with a dot, slash, colon or capital letter, such as "film.avi" or a stream address, do
    // not match the pattern and are left to the window. So is a bare word like "films" when a file
    // or folder of that name exists, seen from the current folder. The size is tested first
    // because it guards the reads of arguments[1].
    return arguments.size() >= 2 && arguments[1] != QLatin1String("sheet") &&
           word.match(arguments[1]).hasMatch() && !QFileInfo::exists(arguments[1]);
}

QString TSheetCommandLine::Version()
{
    // VOSTREL_VERSION must be a string literal, as QStringLiteral takes nothing else. The line end
    // belongs to the text because the command prints it as it is.
    return QStringLiteral("vostrel %1\n").arg(QStringLiteral(VOSTREL_VERSION));
}

QString TSheetCommandLine::ProgramHelp()
{
    // This parser never parses anything; it only lays out the help. helpText() takes the program's
    // name from the application object, so that has to exist by now, as it does in Main().
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays DVD titles, video files and stream addresses, captures frames "
                       "and tiles ten of them into a contact sheet.\n\n"
                       "Without arguments the window opens; \"vostrel FILE\" opens the window "
                       "and plays FILE (a video file, DVD title file or stream address) as "
                       "File > Open does. The sub-command\n"
                       "  sheet [options] VIDEO...\n"
                       "makes contact sheets without the window; \"vostrel sheet --help\" "
                       "lists its options.\n\n") +
        kSheetSummary);
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("\"sheet\", a file or stream address to play, "
                                                "or nothing for the window."),
                                 QStringLiteral("[sheet ... | FILE]"));
    return parser.helpText();
}

// Returns options only when everything was read without error. Otherwise `message` holds the text
// to show and `helpAsked` tells its kind: true for help or version, which Main() prints to stdout
// with status 0, false for a usage error, which goes to stderr with status 2.
std::optional<TSheetOptions> TSheetCommandLine::Parse(const QStringList &arguments,
                                                      QString &message, bool &helpAsked)
{
    helpAsked = false;
    QCommandLineParser parser;
    SetUpSheetParser(parser);
    // parse() only reports an error, where process() would print it and end the program itself. It
    // is tested first, so an unknown option beside --help gives the error and not the help.
    if (!parser.parse(arguments)) {
        message = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(kHelp)) {
        helpAsked = true;
        // The sub-command's name comes first on its command line.
        message = parser.helpText().replace(QStringLiteral("[options] sheet"),
                                            QStringLiteral("sheet [options]"));
        return std::nullopt;
    }
    if (parser.isSet(kVersion)) {
        // The version is handled like asked-for help, so that it is printed unchanged and the exit
        // status is 0.
        helpAsked = true;
        message = Version();
        return std::nullopt;
    }
    TSheetOptions options;
    // Empty on success, and that is the only sign of it; a reader must therefore never return an
    // empty text for an error.
    message = ReadSettings(parser, options);
    if (!message.isEmpty())
        return std::nullopt;
    return options;
}

} // namespace sheet
