#pragma once
// Tables of functions of shared libraries opened at first use rather than at
// the program's start (FFmpeg's, the player's): loading and relocating a large
// library and everything it brings costs start-up time that a program which
// may never need it should not pay. A table is a struct of function pointers
// named after the functions, filled by name from the libraries.
//
// Threading: OpenedOnce from any thread (the first caller opens, the others
// wait). The libraries are never closed.
#include <functional>
#include <initializer_list>
#include <mutex>
#include <stdexcept>

namespace platform
{

// Opens the shared libraries `sonames` (never closed) and lets `fill` look up
// each function of a table in them: `fill` gets a function that returns the
// address of a name in whichever of the libraries defines it, or nullptr.
// False when a library is missing or `fill` says a function is.
using LibraryLookup = std::function<void *(const char *)>;
bool OpenLibraryTable(std::initializer_list<const char *> sonames,
                      const std::function<bool(const LibraryLookup &)> &fill);

// Sets `slot` to the function `name` that `find` looks up; false when there is none.
template <typename Function>
bool FindLibraryFunction(const LibraryLookup &find, const char *name, Function &slot)
{
    slot = reinterpret_cast<Function>(find(name));
    return slot != nullptr;
}

// The table `Table` as `open` fills it, opened once by the first caller (the
// others wait); nullptr when that failed.
template <typename Table> const Table *OpenedOnce(bool (*open)(Table &))
{
    static Table table;
    static bool opened = false;
    static std::once_flag once;
    std::call_once(once, [open] { opened = open(table); });
    return opened ? &table : nullptr;
}

// Opens `sonames` and fills every function of the X-macro `LIST` into `table`;
// false when one is missing.
#define VOSTREL_OPEN_TABLE(table, LIST, ...)                                                       \
    OpenLibraryTable({__VA_ARGS__}, [&table](const LibraryLookup &find) {                          \
        bool found = true;                                                                         \
        LIST(VOSTREL_FIND_ONE)                                                                     \
        return found;                                                                              \
    })
#define VOSTREL_FIND_ONE(name) found = found && FindLibraryFunction(find, #name, table.name);

// `table`, or std::runtime_error(`what`) where it could not be opened.
template <typename Table> const Table &RequiredTable(const Table *table, const char *what)
{
    if (table == nullptr)
        throw std::runtime_error(what);
    return *table;
}

// A library by the name its headers were built for ("libavcodec.so.59"), so
// that a table never meets another major version than its types describe.
#define VOSTREL_SONAME_TEXT(x) #x
#define VOSTREL_SONAME(lib, major) "lib" lib ".so." VOSTREL_SONAME_TEXT(major)

} // namespace platform
