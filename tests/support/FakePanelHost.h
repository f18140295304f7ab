#pragma once
// A stand-in for the image panel as the item model sees it (IPanelHost): it
// holds the folder, options and grid state a test sets, and records what the
// model asks of it. Header only, so tests and benchmarks can share it.
#include "imgshare/IconCache.h"
#include "imgshare/PanelHost.h"
#include "imgshare/PanelItems.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"
#include "platform/shellui/SystemImageList.h"

namespace testsupport
{

using namespace imgshare;
using platform::TShellFolder;

// The panel as the item model sees it; records what the model asks of it.
class FakePanelHost : public IPanelHost
{
public:
    std::shared_ptr<TShellFolder> Folder() override { return folder; }
    TViewMode ViewMode() const override { return mode; }
    const std::uint8_t *FolderPidl() const override { return folderPidl.get(); }
    void OpenFolderPidl(const std::uint8_t *pidl) override
    {
        openedPidl = GetItemName(*TShellFolder::Desktop(), pidl, platform::SHGDN_FORPARSING);
    }
    void OpenFolderPath(const QString &path) override { openedPath = path; }
    int Columns() const override { return columns; }
    int Rows() const override { return rows; }
    int TopIndex() const override { return topIndex; }
    int VisibleCount() const override { return columns * rows; }
    int TextLineHeight() const override { return 13; }
    void ScrollToRowOf(int index) override { scrolledTo.push_back(index); }
    void RepaintItem(int index) override { repainted.push_back(index); }
    const std::vector<int> &SelectionList() const override { return selection; }
    TSortTypeEx SortType() const override { return sortType; }
    bool Descend() const override { return descend; }
    TView &View() override { return view; }
    TViewImage &ViewImage() override { return viewImage; }
    TIconCache &IconCache() override { return iconCache; }
    platform::TSystemImageList &LargeImages() override
    {
        return platform::TSystemImageList::Large();
    }
    platform::TSystemImageList &SmallImages() override
    {
        return platform::TSystemImageList::Small();
    }
    void QueueThumbnail(int id, bool atEnd) override
    {
        (atEnd ? queuedAtEnd : queued).push_back(id);
    }
    void StopWork() override { ++stops; }
    bool ReadOnly() const override { return readOnly; }
    int ClientHeight() const override { return clientHeight; }
    QFont Font() const override { return font; }
    TPanelItem *Item(int index) const override
    {
        return items && index >= 0 && index < items->Count() ? items->Item(index) : nullptr;
    }
    void SelectOnly(int index) override { selectedOnly.push_back(index); }
    bool Editing(TPanelItem &item) override
    {
        editingAsked.push_back(item.Index());
        return allowEdit;
    }
    TImgInplaceEdit *Editor() override { return editor; }

    // Shows a host folder in folder mode.
    void Show(const QString &path)
    {
        mode = ivmFolder;
        folderPidl = TShellFolder::Desktop()->ParseDisplayName(path);
        folder = TShellFolder::Desktop()->BindToObject(folderPidl.get());
    }
    void FileMode()
    {
        mode = ivmFile;
        folder = TShellFolder::Desktop();
    }

    std::shared_ptr<TShellFolder> folder;
    platform::TPidl folderPidl;
    TViewMode mode = ivmFolder;
    int columns = 4, rows = 2, topIndex = 0;
    std::vector<int> selection;
    TSortTypeEx sortType = istName;
    bool descend = false;
    TView view;
    TViewImage viewImage;
    TIconCache iconCache;
    QString openedPidl, openedPath;
    std::vector<int> scrolledTo, repainted, queued, queuedAtEnd;
    int stops = 0;
    // Caption editing: the test sets the item list and editor it uses.
    bool readOnly = false, allowEdit = true;
    int clientHeight = 150;
    QFont font;
    TPanelItems *items = nullptr;
    TImgInplaceEdit *editor = nullptr;
    std::vector<int> selectedOnly, editingAsked;
};

} // namespace testsupport
