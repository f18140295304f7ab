#include "MpvLibrary.h"

namespace platform
{

namespace
{

// The library of the client interface the headers describe: its major version
// is the library's (libmpv.so.2 for client interface 2.x).
static_assert(MPV_CLIENT_API_VERSION >> 16 == 2, "the player library's name follows its major");
constexpr const char *kSoname = "libmpv.so.2";

bool open(TMpvLibrary &table)
{
    return VOSTREL_OPEN_TABLE(table, VOSTREL_MPV_FUNCTIONS, kSoname);
}

} // namespace

const TMpvLibrary *TMpvLibrary::Get()
{
    return OpenedOnce(open);
}

const TMpvLibrary &Mpv()
{
    return RequiredTable(TMpvLibrary::Get(), "the player's library (libmpv) cannot be opened");
}

} // namespace platform
