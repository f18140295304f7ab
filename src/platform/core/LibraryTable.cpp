/*
 * Opens a set of libraries and offers the caller one lookup by name across them.
 */
#include "LibraryTable.h"

#include <dlfcn.h>
#include <vector>

namespace platform
{

bool OpenLibraryTable(std::initializer_list<const char *> sonames,
                      const std::function<bool(const LibraryLookup &)> &fill)
{
    std::vector<void *> handles;
    for (const char *soname : sonames) {
        // RTLD_NOW makes unresolved functions fail here instead of at a later call.
        void *handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return false;
        handles.push_back(handle);
    }
    // Each function from whichever of the libraries defines it.
    return fill([&handles](const char *name) -> void * {
        // Searched in the order of `sonames`, so the first library defining a name wins.
        for (void *handle : handles)
            if (void *function = ::dlsym(handle, name))
                return function;
        return nullptr;
    });
}

} // namespace platform
