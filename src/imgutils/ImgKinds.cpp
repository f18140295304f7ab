/*
 * Looks up KindTable rows by extension and joins the video rows' demuxer names into one list,
 * built on first use.
 */
#include "ImgKinds.h"

#include <QByteArray>
#include <QList>

namespace imgutils
{

const TKindRow *KindRowOfExtension(const QString &ext)
{
    for (const TKindRow &row : KindTable) {
        if (row.Ext != nullptr && ext == QLatin1String(row.Ext))
            return &row;
    }
    return nullptr;
}

const char *VideoDemuxers()
{
    static const QByteArray list = [] {
        QByteArray names;
        for (const TKindRow &row : KindTable) {
            // Several extensions share a demuxer: "mov" is added for .mp4 and skipped for .m4v.
            if (row.Kind != iitVideo || names.split(',').contains(row.Decoder))
                continue;
            if (!names.isEmpty())
                names += ',';
            names += row.Decoder;
        }
        return names;
    }();
    return list.constData();
}

} // namespace imgutils
