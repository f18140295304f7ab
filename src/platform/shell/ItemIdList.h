#pragma once
// Building and reading the item identifier lists of the file-system namespace:
// one identifier per path component, holding a kind byte (file, folder or
// symbolic link, as found when the identifier was made) and then the
// component's name (the bytes of the host file name). The kind lets a folder
// order and test its children without asking the file system again.
// Stateless; safe on any thread.
#include "platform/shell/ShellAllocator.h"

#include <QByteArray>
#include <vector>

namespace platform
{

enum TItemKind : std::uint8_t { ikFile = 1, ikFolder = 2, ikLink = 3 };

struct TItemId {
    QByteArray name;
    TItemKind kind = ikFile;
};

class TItemIdList
{
public:
    // A new list with one identifier per entry; none gives the empty list (the
    // desktop). nullptr only when the allocator fails.
    static TPidl FromItems(const std::vector<TItemId> &items);
    // The same with every identifier of one kind.
    static TPidl FromNames(const std::vector<QByteArray> &names, TItemKind kind = ikFile);
    // The names held by a list, in order; none for nullptr or the empty list.
    static std::vector<QByteArray> Names(const std::uint8_t *pidl);
    // The name held by the first identifier; empty for nullptr or the empty list.
    static QByteArray FirstName(const std::uint8_t *pidl);
    // The same without copying: the array refers into the list, so it must not
    // outlive it.
    static QByteArray FirstNameView(const std::uint8_t *pidl);
    // The kind of the first identifier; ikFile for nullptr or the empty list.
    static TItemKind FirstKind(const std::uint8_t *pidl);
    // True when the list holds exactly one identifier.
    static bool IsSingle(const std::uint8_t *pidl);
    // Number of identifiers before the terminator.
    static int Count(const std::uint8_t *pidl);
};

} // namespace platform
