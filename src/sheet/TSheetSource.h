#pragma once
// What one argument of "vostrel sheet" stands for: a video file gives one
// sheet; a DVD folder (a folder holding VIDEO_TS, or VIDEO_TS itself) gives
// one sheet per title, a title being the files VTS_nn_1.VOB, VTS_nn_2.VOB ...
// of one number nn played one after the other (VTS_nn_0.VOB is the title
// set's menu). A title's information file VTS_nn_0.IFO (or .BUP) stands for
// that title, VIDEO_TS.IFO for the whole disc. Stateless; any thread.
#include "TSheetWriter.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace sheet
{

// One sheet to make: the files played one after the other, and where it goes.
struct TSheetUnit {
    QString Label;                // how messages name it: the argument, with the title
    QStringList Segments;         // host paths, in playing order
    QString Output;               // host path of the JPEG
    TSheetWriter::TSource Source; // the video, as the sheet's mark records it
};

class TSheetSource
{
public:
    // Why an argument gives no sheet; what() is the message for that video.
    class ESourceError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // The sheets of `argument`, titles in number order; only title `title`
    // of a DVD folder when it is above 0. Sheets go into `outputFolder`, or
    // beside the video (beside the DVD folder) when it is empty, named after
    // the video's whole file name ("clip.mkv.jpg") or the disc's folder
    // ("DISC_title01.jpg"), with `extension`. Throws
    // ESourceError for a name that does not exist, is neither a regular file
    // nor a DVD folder, an empty file, a DVD without titles or without that title, and a
    // sheet that would replace the video itself.
    static QList<TSheetUnit> Resolve(const QString &argument, int title,
                                     const QString &outputFolder,
                                     const QString &extension = QStringLiteral("jpg"));

    // Why the file `path`, which the player could not read, is no video, when
    // its bytes tell: an MP4 without its index. Empty otherwise.
    static QString Unreadable(const QString &path);

    // The VIDEO_TS folder of `folder`: the folder itself when it is named so,
    // else its child of that name (either in any case); empty when neither.
    static QString VideoTsFolder(const QString &folder);
};

} // namespace sheet
