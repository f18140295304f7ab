#pragma once
// The videos of one run of "vostrel sheet": the arguments, the names listed
// in a file or on standard input (--files-from, one a line or, with -0, each
// ended by a NUL), folders walked with -r (files with a video extension and
// DVD folders, in name order), then the run's share of them under --shard
// K/N. The share goes by a hash of each name as listed, so N machines given
// the same list take disjoint shares that together cover it, and each
// machine takes the same share on every run.
//
// Each video also gets its place: the folder its sheet goes into under -o,
// relative to the output folder. A video found by -r keeps the folder it lies
// in relative to the folder walked (-r lib: lib/2023/a.mp4 goes to 2023/);
// the videos named one by one keep theirs relative to the deepest folder they
// all lie under. Places are worked out before the share is taken, so every
// machine gives a video the same place. Stateless; any thread.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace sheet
{

class TSheetInputs
{
public:
    // A list file that cannot be read; what() says which and why.
    class EInputError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct TRequest {
        QStringList Arguments;
        bool Recursive = false;
        QStringList Extensions; // lower case, no dot
        QString FilesFrom;      // empty: none; "-": standard input
        bool NulSeparated = false;
        int Shard = 0; // K of --shard K/N (1 to N); 0: no shard
        int Shards = 0;
    };

    // A video (or DVD folder) and the place of its sheet under -o: a folder
    // relative to the output folder, empty for the output folder itself.
    struct TVideo {
        QString Path;
        QString Place;
        bool operator==(const TVideo &other) const = default;
    };

    // The extensions -r takes by default.
    static QStringList DefaultExtensions();

    // The names of `list` (a list file's contents).
    static QStringList Split(const QByteArray &list, bool nulSeparated);

    // Whether `name` belongs to share `shard` (1 to `shards`).
    static bool InShard(const QString &name, int shard, int shards);

    // Every video of `request`, in order, with its place. Throws EInputError.
    static QList<TVideo> Collect(const TRequest &request);

    // The folder a sheet of `video` goes into when it goes beside the video:
    // the video's folder, or the folder holding a DVD folder. Absolute.
    static QString SheetFolder(const QString &video);
};

} // namespace sheet
