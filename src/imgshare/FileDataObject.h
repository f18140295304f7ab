#pragma once
// The file names carried by drag or clipboard data, for the panel's file-drop
// events and for adding dropped or pasted files in file-list mode: the local
// file paths of its URL list, whole and in drop order; URLs that are not
// local files are skipped.
// Threading: user-interface thread only. Ownership: the list is copied from
// the data at creation, so the object never refers to the QMimeData again
// and may outlive it.
#include <QMimeData>
#include <QStringList>

namespace imgshare
{

class TFileDataObject
{
public:
    // Reads the file list of `data` (none for nullptr).
    explicit TFileDataObject(const QMimeData *data);

    // Number of files.
    int Count() const { return int(FFiles.size()); }
    // The files' host paths in drop order.
    const QStringList &Files() const { return FFiles; }

private:
    QStringList FFiles;
};

} // namespace imgshare
