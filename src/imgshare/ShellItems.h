#pragma once
// The list of shell items: owns its items, hands out never-reused Ids, and
// reaches the panel only through its virtual operations (the folder shown, the
// view mode, opening another folder). User-interface thread only.
#include "imgshare/PanelTypes.h"
#include "imgshare/ShellItem.h"

#include <functional>
#include <vector>

namespace imgshare
{

class TShellItems : public platform::TObject
{
public:
    TShellItems() = default;
    ~TShellItems() override;
    TShellItems(const TShellItems &) = delete;
    TShellItems &operator=(const TShellItems &) = delete;

    int Count() const { return int(FItems.size()); }
    TShellItem *Item(int index) const { return FItems[std::size_t(index)].get(); }
    // Position of an item in the list by identity; -1 when absent.
    int IndexOf(const TShellItem *item) const;
    // The Id the next item gets; starts at 0 and only grows.
    int NextId() const { return FNextId; }
    int TakeNextId() { return FNextId++; }

    // Frees every item and empties the list (the Id counter is kept).
    virtual void Clear();
    virtual std::shared_ptr<platform::TShellFolder> GetFolder() = 0;
    virtual TViewMode ViewMode() const = 0;
    virtual const std::uint8_t *FolderPidl() const = 0;
    virtual void OpenFolderPidl(const std::uint8_t *absolutePidl) = 0;
    virtual void OpenFolderPath(const QString &path) = 0;
    // Index of the item with `id`; -1 when none.
    virtual int IndexOfId(int id) const;

    // Whether the shown folder has any bit of `mask` (the desktop always passes
    // once the query succeeded).
    bool FolderHasAttributes(std::uint32_t mask) const;

protected:
    void Append(std::unique_ptr<TShellItem> item) { FItems.push_back(std::move(item)); }
    // Reorders the items by an ordering that answers "a before b".
    void SortBy(const std::function<bool(TShellItem *, TShellItem *)> &before);

private:
    std::vector<std::unique_ptr<TShellItem>> FItems;
    int FNextId = 0;
};

} // namespace imgshare
