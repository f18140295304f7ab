#pragma once
// One item of the shell namespace as the panel shows it: its PIDL relative to
// its parent folder, and the names, icon index and picture kind asked of the
// shell (or of the image utility) on first use and kept until ClearCaches.
//
// Threading: user-interface thread only. The thumbnail worker never touches an
// item: it is handed the item's Id, FullPath and box size when its job is made,
// and the kind it detects comes back with its result (SetImageType).
// Ownership: the item belongs to its list (Owner); it owns its Pidl, its
// ParentPidl and its Bitmap (a cached icon picture is shared data, BitmapShared).
#include "imgutils/ImgTypes.h"
#include "platform/core/Persistent.h"
#include "platform/shell/ShellAllocator.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

namespace platform
{
class TShellFolder;
}

namespace imgshare
{

class TShellItems;
using platform::TPidl;

class TShellItem : public platform::TObject
{
public:
    // Takes its Id from the owner's counter; does not add itself to the list.
    explicit TShellItem(TShellItems &owner);
    ~TShellItem() override;

    TShellItems &Owner() const { return FOwner; }
    int Id() const { return FId; }

    // The item's PIDL relative to its parent folder; none for a blank item.
    const std::uint8_t *Pidl() const { return FPidl.get(); }
    void SetPidl(TPidl pidl) { FPidl = std::move(pidl); }
    // The item's own parent PIDL when it was added by its path (always so in
    // file-list mode); otherwise the list's folder PIDL.
    const std::uint8_t *ParentPidl() const;
    void SetParentPidl(TPidl pidl) { FParentPidl = std::move(pidl); }
    // A new absolute PIDL: ParentPidl followed by Pidl.
    TPidl AbsolutePidl() const;
    // The folder object of the parent; nullptr when it cannot be obtained.
    std::shared_ptr<platform::TShellFolder> ParentFolder() const;

    // In-folder name and full parsing path, cached (empty when the shell fails).
    QString DisplayName();
    QString FullPath();
    // The in-folder name as a person is shown it: bytes that are not UTF-8
    // drawn as U+FFFD (DisplayName keeps them, platform/core/FileNameBytes.h).
    QString ShownName();
    // Stores a known full path in the cache (when it differs) and marks it valid.
    void SetFullPath(const QString &path);
    // System image list index, cached; -1 for a blank item or when unknown.
    int IconIndex();
    // -1 none, 0 shared, 1 link.
    int Overlay() const { return FOverlay; }
    void SetOverlay(int overlay) { FOverlay = overlay; }
    bool IsFolder() const { return FIsFolder; }
    void SetIsFolder(bool folder) { FIsFolder = folder; }

    // What the cell shows; a null image for none.
    const QImage &Bitmap() const { return FBitmap; }
    QImage &Bitmap() { return FBitmap; }
    void SetBitmap(QImage bitmap) { FBitmap = std::move(bitmap); }
    bool BitmapShared() const { return FBitmapShared; }
    void SetBitmapShared(bool shared) { FBitmapShared = shared; }

    // The picture kind, cached: iitDir for a folder, else QueryImageType.
    imgutils::TImageType ImageType();
    // Stores a kind detected elsewhere (the thumbnail worker's result).
    void SetImageType(imgutils::TImageType kind);

    // Whether the parent folder reports any bit of `mask` for the item.
    bool HasAttributes(std::uint32_t mask) const;
    // Opens the item: enters a folder, follows a link to a folder, or hands the
    // item to the desktop's launcher.
    void Execute();
    // Renames the item in place; false when the folder refused (nothing
    // changes), with the reason in `why` when given.
    bool Rename(const QString &newName, QString *why = nullptr);
    // Marks the four caches invalid; the values stay until asked again.
    void ClearCaches();
    bool FullPathValid() const { return FFullPathValid; }
    bool IconIndexValid() const { return FIconIndexValid; }
    bool DisplayNameValid() const { return FDisplayNameValid; }
    bool ImageTypeValid() const { return FImageTypeValid; }

protected:
    virtual imgutils::TImageType QueryImageType() = 0;

private:
    // A name cache: asks the parent folder once, then answers from the cache.
    QString CachedName(QString &cache, bool &valid, std::uint32_t flags) const;
    void ShellExecuteItem();

    TShellItems &FOwner;
    int FId;
    QString FDisplayName;
    int FIconIndex = -1;
    int FOverlay = -1;
    TPidl FPidl;
    QString FFullPath;
    bool FIsFolder = false;
    QImage FBitmap;
    imgutils::TImageType FImageType = imgutils::iitNone;
    bool FBitmapShared = false;
    TPidl FParentPidl;
    bool FFullPathValid = false;
    bool FIconIndexValid = false;
    bool FDisplayNameValid = false;
    bool FImageTypeValid = false;
};

} // namespace imgshare
