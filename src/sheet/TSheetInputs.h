#pragma once
// The videos of one run of "vostrel sheet": the arguments, the names listed
// in a file or on standard input (--files-from, one a line or, with -0, each
// ended by a NUL), folders walked with -r (files with a video extension and
// DVD folders, in name order), then the run's share of them under --shard
// K/N. The share goes by a hash of each name as listed, so N machines given
// the same list take disjoint shares that together cover it, and each
// machine takes the same share on every run. Stateless; any thread.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace app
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

    // The extensions -r takes by default.
    static QStringList DefaultExtensions();

    // The names of `list` (a list file's contents).
    static QStringList Split(const QByteArray &list, bool nulSeparated);

    // Whether `name` belongs to share `shard` (1 to `shards`).
    static bool InShard(const QString &name, int shard, int shards);

    // Every video of `request`, in order. Throws EInputError.
    static QStringList Collect(const TRequest &request);
};

} // namespace app
