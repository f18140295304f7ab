/*
 * Answers questions about one list item by asking its parent folder in the shell and caching what
 * comes back. Names, attributes and renaming start from ParentFolder, which prefers the item's own
 * parent PIDL and falls back on the list's folder; the icon index and the launch path start from
 * the absolute PIDL instead. The PIDL therefore has to be set before the shell can tell anything.
 * Execute hands folders back to the owning list and leaves the rest to the launcher.
 */
#include "imgshare/ShellItem.h"

#include "imgshare/PidlRoutines.h"
#include "imgshare/ShellItems.h"
#include "platform/core/FileNameBytes.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/FileJob.h"
#include "platform/shellui/ShellPrompts.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace imgshare
{

using platform::TShellFolder;

// The Id is used up even if the item is never appended, so the Ids in a list can have gaps.
TShellItem::TShellItem(TShellItems &owner) : FOwner(owner), FId(owner.TakeNextId()) {}

TShellItem::~TShellItem() = default;

const std::uint8_t *TShellItem::ParentPidl() const
{
    // An item added by its path keeps its own folder, also in folder mode: a
    // file of another folder is never taken for a same-named one shown here.
    if (FParentPidl || FOwner.ViewMode() == ivmFile)
        return FParentPidl.get();
    return FOwner.FolderPidl();
}

TPidl TShellItem::AbsolutePidl() const
{
    return PidlConcat(ParentPidl(), FPidl.get());
}

std::shared_ptr<TShellFolder> TShellItem::ParentFolder() const
{
    // Only folder mode has a list folder to fall back on. Otherwise an item without its own parent
    // gets nullptr, which callers must test for.
    if (!FParentPidl)
        return FOwner.ViewMode() == ivmFolder ? FOwner.GetFolder() : nullptr;
    // The desktop is the root the other folders are bound from, so it is returned itself.
    if (PidlIsDesktop(FParentPidl.get()))
        return TShellFolder::Desktop();
    return TShellFolder::Desktop()->BindToObject(FParentPidl.get());
}

QString TShellItem::CachedName(QString &cache, bool &valid, std::uint32_t flags) const
{
    if (!valid) {
        const auto folder = ParentFolder();
        cache = folder ? GetItemName(*folder, FPidl.get(), flags) : QString();
        // Set after a failure too: the empty name is kept, and the shell is not asked again until
        // the flag is cleared.
        valid = true;
    }
    return cache;
}

QString TShellItem::DisplayName()
{
    return CachedName(FDisplayName, FDisplayNameValid, platform::SHGDN_INFOLDER);
}

QString TShellItem::ShownName()
{
    return platform::FileNameShown(DisplayName());
}

QString TShellItem::FullPath()
{
    return CachedName(FFullPath, FFullPathValid, platform::SHGDN_FORPARSING);
}

void TShellItem::SetFullPath(const QString &path)
{
    // Equal text counts only while the cache is valid. After ClearCaches the old value may still
    // match, yet has to be marked valid again.
    if (FFullPathValid && path == FFullPath)
        return;
    FFullPath = path;
    FFullPathValid = true;
}

int TShellItem::IconIndex()
{
    // A blank item leaves the flag unset, so the lookup still happens once a PIDL is there.
    if (FIconIndexValid || !FPidl)
        return FIconIndex;
    const TPidl absolute = AbsolutePidl();
    FIconIndex = SystemIconIndex(absolute.get(), platform::SHGFI_SYSICONINDEX);
    FIconIndexValid = true;
    return FIconIndex;
}

imgutils::TImageType TShellItem::ImageType()
{
    if (!FImageTypeValid)
        SetImageType(FIsFolder ? imgutils::iitDir : QueryImageType());
    return FImageType;
}

void TShellItem::SetImageType(imgutils::TImageType kind)
{
    FImageType = kind;
    FImageTypeValid = true;
}

bool TShellItem::HasAttributes(std::uint32_t mask) const
{
    const auto folder = ParentFolder();
    if (!folder || !FPidl)
        return false;
    // Goes in as the bits asked for and comes back as the bits the item has. One match is enough:
    // mask 0x3 answered with 0x1 gives true.
    std::uint32_t attributes = mask;
    const std::uint8_t *pidls[] = {FPidl.get()};
    return folder->GetAttributesOf(pidls, 1, attributes) && (attributes & mask) != 0;
}

void TShellItem::Execute()
{
    const bool folderMode = FOwner.ViewMode() == ivmFolder;
    if (folderMode && FIsFolder) {
        if (FPidl) {
            const TPidl absolute = AbsolutePidl();
            FOwner.OpenFolderPidl(absolute.get());
        }
        // Outside the PIDL test on purpose: a folder item without a PIDL does nothing here instead
        // of reaching the launcher.
        return;
    }
    if (folderMode && FOverlay == 1) {
        // A link: a link to a folder opens that folder in the panel.
        QString target;
        bool isFolder = false;
        // A link that does not resolve, or that leads to a file, falls through and is launched by
        // its own path.
        if (platform::TShellLink::Resolve(FullPath(), target, isFolder) && isFolder) {
            FOwner.OpenFolderPath(target);
            return;
        }
    }
    ShellExecuteItem();
}

void TShellItem::ShellExecuteItem()
{
    QString path;
    if (FOwner.ViewMode() == ivmFile) {
        path = FullPath();
    } else if (FPidl) {
        const TPidl absolute = AbsolutePidl();
        // Asked afresh through the desktop, so a path stored by SetFullPath plays no part in
        // folder mode.
        path = GetItemName(*TShellFolder::Desktop(), absolute.get(), platform::SHGDN_FORPARSING);
    }
    if (path.isEmpty())
        return;
    // A launch that fails says why.
    QString reason;
    if (!platform::TShellLauncher::Open(path, &reason))
        platform::IShellPrompts::Current().ShowError(
            platform::IShellPrompts::OpenFailure(path, reason));
}

bool TShellItem::Rename(const QString &newName, QString *why)
{
    const auto folder = ParentFolder();
    if (!folder || !FPidl) {
        if (why)
            *why =
                QCoreApplication::translate("imgshare::TShellItem", "The item cannot be renamed.");
        return false;
    }
    // A file that a running file job works on (or the name it would take
    // there) is left alone until the job has ended.
    const QString path = FullPath();
    // Both ends are checked: renaming /a/x.jpg to y.jpg asks about /a/x.jpg and /a/y.jpg.
    const QString busy = platform::TFileJob::BusyItem(
        {path, QFileInfo(path).absolutePath() + QLatin1Char('/') + newName});
    if (!busy.isEmpty()) {
        if (why)
            *why = platform::TFileJob::BusyMessage(busy);
        return false;
    }
    TPidl renamed = folder->SetNameOf(FPidl.get(), newName, platform::SHGDN_NORMAL, why);
    if (!renamed)
        return false;
    // The new PIDL must be in place before the names are read below, or they would be asked for
    // the old name.
    FPidl = std::move(renamed);
    FFullPath = GetItemName(*folder, FPidl.get(), platform::SHGDN_FORPARSING);
    FFullPathValid = true;
    FDisplayName = GetItemName(*folder, FPidl.get(), platform::SHGDN_INFOLDER);
    return true;
}

// The PIDLs, overlay, folder flag and bitmap are not caches and stay as they are.
void TShellItem::ClearCaches()
{
    FFullPathValid = false;
    FIconIndexValid = false;
    FDisplayNameValid = false;
    FImageTypeValid = false;
}

} // namespace imgshare
