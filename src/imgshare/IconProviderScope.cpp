/*
 * Makes platform::LoadIcon the icon provider on construction and sets an empty one on destruction,
 * which does not bring back an earlier provider.
 */
#include "imgshare/IconProviderScope.h"

#include "imgutils/IconProvider.h"
#include "platform/shellui/ShellIcon.h"

namespace imgshare
{

TIconProviderScope::TIconProviderScope()
{
    imgutils::SetIconProvider([](const QString &path, int iconIndex, int size) {
        return platform::LoadIcon(path, iconIndex, size);
    });
}

TIconProviderScope::~TIconProviderScope()
{
    imgutils::SetIconProvider({});
}

} // namespace imgshare
