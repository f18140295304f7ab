/*
 * Answers the shell item list's questions from the panel, computes the cell pitches and builds the
 * PIDL arrays that shell calls take. BuildSelectionPidls or BuildFolderPidl fills FSelectionPidls,
 * which PidlsHaveAttributes then reads, so one of them has to run first. Both begin with
 * FreePidls, so a new array replaces the last one. The raw entries point either into FOwnedPidls
 * or at the items' own PIDLs, and in the second case they hold only as long as those items keep
 * them.
 */
#include "imgshare/PanelItems.h"

#include "imgshare/PanelHost.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "imgutils/ImgUtil.h"
#include "imgutils/Thumb.h"
#include "platform/shell/ShellFolder.h"

#include <QStringList>

namespace imgshare
{

TPanelItems::TPanelItems(IPanelHost &panel) : FPanel(panel) {}

TPanelItems::~TPanelItems()
{
    // The borrowed selection entries go before the items they point into. Clearing here rather
    // than in the base destructor means this class's overrides and FPanel are still in force while
    // the items go.
    FreePidls();
    Clear();
}

TPanelItem *TPanelItems::Add(std::unique_ptr<TPanelItem> item)
{
    // Taken first, because `item` is empty after the move.
    TPanelItem *added = item.get();
    Append(std::move(item));
    return added;
}

void TPanelItems::Clear()
{
    TShellItems::Clear();
}

std::shared_ptr<platform::TShellFolder> TPanelItems::GetFolder()
{
    return FPanel.Folder();
}

TViewMode TPanelItems::ViewMode() const
{
    return FPanel.ViewMode();
}

const std::uint8_t *TPanelItems::FolderPidl() const
{
    return FPanel.FolderPidl();
}

void TPanelItems::OpenFolderPidl(const std::uint8_t *absolutePidl)
{
    FPanel.OpenFolderPidl(absolutePidl);
}

void TPanelItems::OpenFolderPath(const QString &path)
{
    FPanel.OpenFolderPath(path);
}

int TPanelItems::CaptionLineHeight() const
{
    return FPanel.TextLineHeight() + CaptionGapAbove + CaptionGapBelow;
}

int TPanelItems::RowPitch() const
{
    const TView &view = FPanel.View();
    // With a cell height of 100, a spacing of 10 and a caption line of 15, rows are 125 apart with
    // captions and 110 without.
    return FPanel.ViewImage().CellHeight() + view.IconSpacing().Y() +
           (view.ShowCaptions() ? CaptionLineHeight() : 0);
}

int TPanelItems::ColumnPitch() const
{
    return FPanel.ViewImage().CellWidth() + FPanel.View().IconSpacing().X();
}

void TPanelItems::FreePidls()
{
    FSelectionPidls.clear();
    FOwnedPidls.clear();
    FOwnsPidls = false;
}

int TPanelItems::BuildSelectionPidls()
{
    FreePidls();
    const std::vector<int> &selection = FPanel.SelectionList();
    if (selection.empty())
        return 0;
    FOwnsPidls = ViewMode() == ivmFile;
    const auto folder = GetFolder();
    for (const int index : selection) {
        // Entries match the selection list one for one: an index outside the list, or a path that
        // does not parse, leaves a null entry.
        TPanelItem *item = index >= 0 && index < Count() ? Item(index) : nullptr;
        if (!FOwnsPidls && item && !InShownFolder(*item)) {
            // Folder mode: the shell's objects act on the shown folder's
            // children, so an item of another folder (added by its path)
            // refuses the whole action rather than touch a same-named file.
            FreePidls();
            return 0;
        }
        if (!FOwnsPidls) {
            FSelectionPidls.push_back(item ? item->Pidl() : nullptr);
            continue;
        }
        TPidl parsed = item && folder ? folder->ParseDisplayName(item->FullPath()) : nullptr;
        // Moving the handle into FOwnedPidls does not move the PIDL itself, so the raw pointer
        // stays good until FreePidls.
        FSelectionPidls.push_back(parsed.get());
        FOwnedPidls.push_back(std::move(parsed));
    }
    return int(FSelectionPidls.size());
}

bool TPanelItems::InShownFolder(const TPanelItem &item) const
{
    const std::uint8_t *parent = item.ParentPidl();
    const std::uint8_t *folder = FolderPidl();
    // Two null pointers also count as the same folder; a single null does not. Otherwise the
    // desktop folder compares the contents, as equal PIDLs may be separate copies.
    if (parent == folder)
        return true;
    return parent && folder &&
           platform::TShellFolder::Desktop()->CompareIDs(0, parent, folder) == 0;
}

bool TPanelItems::BuildFolderPidl()
{
    FreePidls();
    // PidlLast gives none for a folder of one identifier; the array then holds one null entry and
    // the result is false.
    FOwnedPidls.push_back(PidlLast(FolderPidl()));
    FSelectionPidls.push_back(FOwnedPidls.back().get());
    FOwnsPidls = true;
    return FSelectionPidls.back() != nullptr;
}

bool TPanelItems::PidlsHaveAttributes(std::uint32_t mask) const
{
    const auto folder = FPanel.Folder();
    if (!folder || FSelectionPidls.empty())
        return false;
    // Goes in as the bits asked for and comes back as the bits reported. When the shown folder is
    // the desktop, a successful call is enough, whatever bits it returns.
    std::uint32_t attributes = mask;
    if (!folder->GetAttributesOf(FSelectionPidls.data(), int(FSelectionPidls.size()), attributes))
        return false;
    return (attributes & mask) != 0 || PidlIsDesktop(FolderPidl());
}

void TPanelItems::PurgeCachedThumbnails()
{
    imgutils::TImgUtil &util = FPanel.ViewImage().ImgUtil();
    if (!util.AutoThumb())
        return;
    // The work is stopped before the records are removed, so that it does not run alongside the
    // removal.
    FPanel.StopWork();
    QStringList files;
    for (int i = 0; i < Count(); ++i)
        files.append(Item(i)->FullPath());
    if (util.Thumbnail())
        util.Thumbnail()->RemoveFiles(files);
}

} // namespace imgshare
