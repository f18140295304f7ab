#pragma once
// The list of image-input plug-ins. This system has no plug-in loader, so the
// list starts empty and stays empty: no file is ever handed to a plug-in.
// Owned by the panel's view options, which create and free it; used on the
// user-interface thread only.
#include <QString>
#include <memory>
#include <vector>

namespace imgutils
{

// One plug-in of the list (never created in this system).
struct TSPluginEntry {
    QString FileName;
};

class TSPlugin
{
public:
    TSPlugin() = default;

    bool Preview() const { return FPreview; }
    void SetPreview(bool value) { FPreview = value; }

    // The plug-ins in their order; always empty here.
    int Count() const { return int(FItems.size()); }
    const TSPluginEntry &Item(int index) const { return *FItems.at(size_t(index)); }

private:
    bool FPreview = false;
    std::vector<std::unique_ptr<TSPluginEntry>> FItems;
};

} // namespace imgutils
