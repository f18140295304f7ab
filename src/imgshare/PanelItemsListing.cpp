// TPanelItems: the folder listing, the path look-up and the item order.
#include "imgshare/PanelHost.h"
#include "imgshare/PanelItems.h"
#include "imgshare/PidlRoutines.h"
#include "imgshare/View.h"
#include "imgshare/ViewImage.h"
#include "platform/core/FileNameBytes.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellTypes.h"

#include <cstring>

namespace imgshare
{

namespace
{

// What the listing asks of every child: folder, file-system ancestor, shared, link.
constexpr std::uint32_t ListingAttributes = platform::SFGAO_FOLDER |
                                            platform::SFGAO_FILESYSANCESTOR |
                                            platform::SFGAO_SHARE | platform::SFGAO_LINK;

bool IsFolderAttributes(std::uint32_t attributes)
{
    // Either bit is enough, so an object that only leads to file-system items counts as a folder
    // too.
    return (attributes & (platform::SFGAO_FOLDER | platform::SFGAO_FILESYSANCESTOR)) != 0;
}

int OverlayOf(std::uint32_t attributes)
{
    // -1 means no overlay. A link wins over a share, but not on a folder: share and link together
    // give 1 for a file and 0 for a folder.
    int overlay = -1;
    if (attributes & platform::SFGAO_SHARE)
        overlay = 0;
    if ((attributes & platform::SFGAO_LINK) && !(attributes & platform::SFGAO_FOLDER))
        overlay = 1;
    return overlay;
}

int CompareBytes(const QByteArray &a, const QByteArray &b)
{
    // The common length decides first and the shorter array wins a tie, so "img" comes before
    // "img1". Bytes are compared as they are, which puts "B" before "a".
    const int n =
        std::memcmp(a.constData(), b.constData(), std::size_t(std::min(a.size(), b.size())));
    if (n != 0)
        return n < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

void TPanelItems::OfferLookAhead(TPanelItem &item)
{
    // Queues only an item that still lacks a picture and has a PIDL. The job gets the item's id,
    // not a pointer to it.
    if (FPanel.ViewImage().LookAhead() && !item.ThumbnailDone() && item.Bitmap().isNull() &&
        item.Pidl())
        FPanel.QueueThumbnail(item.Id(), false);
}

TPanelItem *TPanelItems::AddChild(TPidl child, std::uint32_t attributes)
{
    auto item = std::make_unique<TPanelItem>(*this);
    // The item is filled in before Add, so the list receives it with its PIDL, folder flag and
    // overlay set.
    item->SetPidl(std::move(child));
    item->SetIsFolder(IsFolderAttributes(attributes));
    item->SetOverlay(OverlayOf(attributes));
    return Add(std::move(item));
}

void TPanelItems::FillFromFolder()
{
    const auto folder = GetFolder();
    if (!folder)
        return;
    const TDispTypes &types = FPanel.View().DispTypes();
    std::vector<TPidl> children;
    if (!folder->EnumObjects(types.ContentFlags(), children))
        return;
    // Asking the shell for a parsing name costs a call per child, so paths are fetched here only
    // when a filter needs them.
    const bool filter = types.FilterActive() || !types.NameFilter().isEmpty();
    for (TPidl &child : children) {
        // Set afresh for each child, because the call takes the wanted bits in this variable and
        // writes its answer over them.
        std::uint32_t attributes = ListingAttributes;
        const std::uint8_t *one[] = {child.get()};
        folder->GetAttributesOf(one, 1, attributes);
        QString path;
        if (filter) {
            // File-system ancestors skip the type test, so folders stay listed beside a picture
            // filter, but the name filter applies to them as well.
            path = GetItemName(*folder, child.get(), platform::SHGDN_FORPARSING);
            // The child's PIDL of a skipped item is freed with `children`.
            if (!(attributes & platform::SFGAO_FILESYSANCESTOR) && !types.Matches(path))
                continue;
            if (!types.MatchesName(path))
                continue;
        }
        // `child` is empty after this move; what follows has to go through the item.
        TPanelItem *item = AddChild(std::move(child), attributes);
        if (filter)
            item->SetFullPath(path);
        if (!item->IsFolder())
            OfferLookAhead(*item);
    }
}

TPanelItem *TPanelItems::ItemFromPath(const QString &path)
{
    // The blank item has no PIDL, so CompareWith puts it ahead of those that have one.
    if (path.isEmpty())
        return Add(std::make_unique<TPanelItem>(*this));
    const auto desktop = platform::TShellFolder::Desktop();
    std::uint32_t attributes = ListingAttributes;
    const TPidl absolute = desktop->ParseDisplayName(path, &attributes);
    if (!absolute)
        return nullptr;
    TPidl parent = PidlParent(absolute.get());
    const auto parentFolder = desktop->BindToObject(parent.get());
    if (!parentFolder)
        return nullptr;
    // An object right under the root has a one-identifier PIDL, which is its own child.
    TPidl child = platform::TItemIdList::IsSingle(absolute.get()) ? PidlClone(absolute.get())
                                                                  : PidlLast(absolute.get());
    const QString name = GetItemName(*parentFolder, child.get(), platform::SHGDN_FORPARSING);
    // Both names pass through LowerAZ, so a difference in the case of A to Z is accepted, while a
    // path the shell spells in another way is refused.
    if (!child || TDispTypes::LowerAZ(name) != TDispTypes::LowerAZ(path))
        return nullptr;
    TPanelItem *item = AddChild(std::move(child), attributes);
    // Keeps the shell's spelling of the path rather than the caller's.
    item->SetFullPath(name);
    // InShownFolder compares this parent with the shown folder, which is how an item added from
    // elsewhere is recognised.
    item->SetParentPidl(std::move(parent));
    if (!item->IsFolder())
        OfferLookAhead(*item);
    return item;
}

int TPanelItems::CompareWith(platform::TShellFolder *folder, TPanelItem *a, TPanelItem *b)
{
    if (a == b)
        return 0;
    // Items without a PIDL come first and are equal among themselves. This returns before the
    // Descend reversal, so they lead in both directions.
    if (!a->Pidl() || !b->Pidl())
        return a->Pidl() ? 1 : (b->Pidl() ? -1 : 0);
    const TSortTypeEx sortType = FPanel.SortType();
    int r = 0;
    // The folder compares by the sort type's ordinal as column, so istDate asks for column 3;
    // without a folder the items count as equal. Only file-list mode sorted by name compares the
    // displayed names instead.
    if (ViewMode() == ivmFolder || sortType != istName)
        r = folder ? CompareWithFolder(*folder, a->Pidl(), b->Pidl(), int(sortType)) : 0;
    else
        r = CompareBytes(platform::FileNameBytes(a->DisplayName()),
                         platform::FileNameBytes(b->DisplayName()));
    // `r` comes from a 16-bit code or is -1, 0 or 1, so negating it as an int cannot overflow.
    return FPanel.Descend() ? -r : r;
}

int TPanelItems::CompareItems(TPanelItem *a, TPanelItem *b)
{
    const auto folder = GetFolder();
    return CompareWith(folder.get(), a, b);
}

void TPanelItems::SortItems()
{
    // Fetched once and kept alive for the whole sort, where CompareItems fetches it on each call.
    const auto folder = GetFolder();
    SortBy([this, &folder](TShellItem *a, TShellItem *b) {
        // Equal items give false both ways, as a sort predicate must.
        return CompareWith(folder.get(), static_cast<TPanelItem *>(a),
                           static_cast<TPanelItem *>(b)) < 0;
    });
}

} // namespace imgshare
