#include "TSheetCommandLine.h"

#include "platform/graphics/TColor.h"

#include <QCommandLineParser>
#include <QThread>
#include <algorithm>

namespace app
{

namespace
{

// The sub-command's options: names, help text, value name (none for a switch).
struct TOptionText {
    QStringList names;
    const char *help;
    const char *value;
};
const TOptionText kOptionTexts[] = {
    {{"o", "output"}, "Writes the sheets into DIR instead of beside each video.", "DIR"},
    {{"title"},
     "Takes only title N of a DVD folder (default: every title, the longest first).",
     "N"},
    {{"logo-text"}, "Stamps TEXT as the logo (default: the window's initial logo text).", "TEXT"},
    {{"logo-color"},
     "Colour of the text logo: a colour name or #RRGGBB (default: the window text colour).",
     "COLOR"},
    {{"logo-bmp"}, "Stamps the bitmap FILE as the logo instead of a text.", "FILE"},
    {{"keep-captures"}, "Also keeps the ten frames of each sheet as BMP captures in DIR.", "DIR"},
    {{"j", "jobs"}, "Works on N videos at once (default: the number of processors).", "N"},
    {{"force"},
     "Replaces sheets that exist already (without it, such a video is skipped).",
     nullptr},
};

// Help without Qt's own options, which the sub-command does not take.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Shows this help."));

const QString kOutput = QStringLiteral("output"), kTitle = QStringLiteral("title"),
              kLogoText = QStringLiteral("logo-text"), kLogoColor = QStringLiteral("logo-color"),
              kLogoBmp = QStringLiteral("logo-bmp"), kKeep = QStringLiteral("keep-captures"),
              kJobs = QStringLiteral("jobs"), kForce = QStringLiteral("force");

const QString kSheetSummary = QStringLiteral(
    "Makes the contact sheet of each video without opening the window: ten frames "
    "spread over the video (at 5 %, 15 %, ... 95 % of its length), tiled two across "
    "and five down on a page 600 pixels wide with the logo and the credit line, "
    "written as NAME.jpg beside the video. A DVD folder (one holding VIDEO_TS) gives "
    "a sheet for each title, NAME_titleNN.jpg. A video that fails does not stop the "
    "others; the exit status is 1 when any failed.");

void SetUpSheetParser(QCommandLineParser &parser)
{
    parser.setApplicationDescription(kSheetSummary);
    parser.addOption(kHelp);
    for (const TOptionText &option : kOptionTexts)
        parser.addOption(QCommandLineOption(option.names, QString::fromUtf8(option.help),
                                            QString::fromLatin1(option.value)));
    parser.addPositionalArgument(QStringLiteral("sheet"), QStringLiteral("The sub-command."),
                                 QStringLiteral("sheet"));
    parser.addPositionalArgument(QStringLiteral("VIDEO"),
                                 QStringLiteral("Video files and DVD folders."),
                                 QStringLiteral("VIDEO..."));
}

// A whole number from `lowest` on, or nothing.
std::optional<int> Count(const QString &text, int lowest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= lowest ? std::optional<int>(value) : std::nullopt;
}

// Reads the logo options into `sheet`; a usage error's text otherwise.
QString ReadLogo(const QCommandLineParser &parser, TContactSheet::TSettings &sheet)
{
    if (parser.isSet(kLogoBmp)) {
        if (parser.isSet(kLogoText) || parser.isSet(kLogoColor))
            return QStringLiteral("--logo-bmp cannot be combined with --logo-text or "
                                  "--logo-color");
        sheet.LogoKind = TContactSheet::TLogoKind::lkBitmap;
        sheet.LogoBitmap = parser.value(kLogoBmp);
        return {};
    }
    sheet.LogoKind = TContactSheet::TLogoKind::lkText;
    sheet.LogoText = parser.isSet(kLogoText) ? parser.value(kLogoText)
                                             : QString::fromLatin1(TContactSheet::kInitialLogoText);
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

// Reads the numbers and folders into `options`; a usage error's text otherwise.
QString ReadSettings(const QCommandLineParser &parser, TSheetOptions &options)
{
    options.Jobs = std::max(1, QThread::idealThreadCount());
    if (parser.isSet(kJobs)) {
        const auto jobs = Count(parser.value(kJobs), 1);
        if (!jobs)
            return QStringLiteral("-j: \"%1\" is no number of 1 or more").arg(parser.value(kJobs));
        options.Jobs = *jobs;
    }
    if (parser.isSet(kTitle)) {
        const auto title = Count(parser.value(kTitle), 1);
        if (!title)
            return QStringLiteral("--title: \"%1\" is no title number").arg(parser.value(kTitle));
        options.Title = *title;
    }
    options.OutputFolder = parser.value(kOutput);
    options.CaptureFolder = parser.value(kKeep);
    options.Force = parser.isSet(kForce);
    return ReadLogo(parser, options.Sheet);
}

} // namespace

bool TSheetCommandLine::IsCommand(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return false;
    static const QStringList words{QStringLiteral("sheet"), QStringLiteral("-h"),
                                   QStringLiteral("--help")};
    return words.contains(arguments[1]);
}

QString TSheetCommandLine::ProgramHelp()
{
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
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("\"sheet\", a file or stream address to play, "
                                                "or nothing for the window."),
                                 QStringLiteral("[sheet ... | FILE]"));
    return parser.helpText();
}

std::optional<TSheetOptions> TSheetCommandLine::Parse(const QStringList &arguments,
                                                      QString &message, bool &helpAsked)
{
    helpAsked = false;
    QCommandLineParser parser;
    SetUpSheetParser(parser);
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
    TSheetOptions options;
    options.Videos = parser.positionalArguments().mid(1);
    if (options.Videos.isEmpty()) {
        message = QStringLiteral("no video given; see \"vostrel sheet --help\"");
        return std::nullopt;
    }
    message = ReadSettings(parser, options);
    if (!message.isEmpty())
        return std::nullopt;
    return options;
}

} // namespace app
