#pragma once
// Owning handles for the GLib/GIO objects the shell's file work uses: every
// GObject, GError and GList is released by its unique_ptr, so no early return
// leaks one. Include this header instead of <gio/gio.h>: GIO declares members
// named "signals", which Qt defines as a keyword macro, so the macro is hidden
// while GIO's headers are read.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>

namespace platform
{

struct TGObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};
struct TGFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
// A list whose entries are GObjects: the entries are unreferenced with it.
struct TGObjectListDeleter {
    void operator()(GList *l) const { g_list_free_full(l, g_object_unref); }
};
// A list whose entries are borrowed: only the links are freed.
struct TGListDeleter {
    void operator()(GList *l) const { g_list_free(l); }
};

template <typename T> using TGObjectPtr = std::unique_ptr<T, TGObjectDeleter>;
using TGCharPtr = std::unique_ptr<char, TGFreeDeleter>;
using TGObjectListPtr = std::unique_ptr<GList, TGObjectListDeleter>;
using TGListPtr = std::unique_ptr<GList, TGListDeleter>;

// Receives a GError from a GIO call into an owning handle:
//   TGErrorOut err; g_file_copy(..., err.Out()); if (err) ...
class TGErrorOut
{
public:
    GError **Out() { return &FError; }
    explicit operator bool() const { return FError != nullptr; }
    const GError *Get() const { return FError; }
    bool Matches(GIOErrorEnum code) const { return g_error_matches(FError, G_IO_ERROR, code); }
    ~TGErrorOut()
    {
        if (FError)
            g_error_free(FError);
    }
    TGErrorOut() = default;
    TGErrorOut(const TGErrorOut &) = delete;
    TGErrorOut &operator=(const TGErrorOut &) = delete;

private:
    GError *FError = nullptr;
};

} // namespace platform
