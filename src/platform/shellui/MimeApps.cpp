/*
 * Looks up applications in GIO's registry and starts them by desktop entry id. The id ties the two
 * halves together: ForType hands it out with each name, and Launch searches for it again, so an
 * application removed in between is reported as not installed. Launch takes the GIO route only
 * while no replacement function is set.
 */
#include "platform/shellui/MimeApps.h"

#include "platform/core/FileNameBytes.h"
#include "platform/shellui/GioPtr.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>

namespace platform
{

namespace
{

TMimeApps::TLaunchFn &Current()
{
    static TMimeApps::TLaunchFn fn;
    return fn;
}

QString IdOf(GAppInfo *app)
{
    const char *id = g_app_info_get_id(app);
    // An application without an id yields an empty string.
    return id ? QString::fromUtf8(id) : QString();
}

bool LaunchWithGio(const QString &appId, const QStringList &paths, QString *error)
{
    TGObjectListPtr apps(g_app_info_get_all());
    for (GList *l = apps.get(); l; l = l->next) {
        GAppInfo *app = G_APP_INFO(l->data);
        if (IdOf(app) != appId)
            continue;
        TGObjectListPtr files;
        // Prepending in reverse keeps the order of the paths: for a, b the list becomes b, then a,
        // b. The handle releases the old head before it takes the new one, so no list is freed
        // while still in use.
        for (auto it = paths.crbegin(); it != paths.crend(); ++it)
            files.reset(g_list_prepend(
                files.release(), g_file_new_for_path(platform::FileNameBytes(*it).constData())));
        TGErrorOut err;
        if (g_app_info_launch(app, files.get(), nullptr, err.Out()))
            return true;
        if (error)
            *error = err.Get()
                         ? QString::fromUtf8(err.Get()->message)
                         : QCoreApplication::translate("platform::TMimeApps",
                                                       "The application could not be started.");
        // The first application with this id decides; a failed launch does not try further ones.
        return false;
    }
    if (error)
        *error = QCoreApplication::translate("platform::TMimeApps",
                                             "The application \"%1\" is not installed.")
                     .arg(appId);
    return false;
}

} // namespace

QString TMimeApps::TypeOf(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path).name();
}

std::vector<TMimeApp> TMimeApps::ForType(const QString &mimeType)
{
    const QByteArray type = mimeType.toUtf8();
    std::vector<TMimeApp> result;
    auto add = [&result](GAppInfo *app) {
        if (!app || !g_app_info_should_show(app))
            return;
        const QString id = IdOf(app);
        // The default normally turns up again in the full list, so a known id is skipped and the
        // default keeps its first place.
        for (const TMimeApp &known : result) {
            if (known.id == id)
                return;
        }
        result.push_back({id, QString::fromUtf8(g_app_info_get_name(app))});
    };
    // Null when the type has no default, which add passes over.
    TGObjectPtr<GAppInfo> preferred(g_app_info_get_default_for_type(type.constData(), FALSE));
    add(preferred.get());
    TGObjectListPtr all(g_app_info_get_all_for_type(type.constData()));
    for (GList *l = all.get(); l; l = l->next)
        add(G_APP_INFO(l->data));
    return result;
}

bool TMimeApps::Launch(const QString &appId, const QStringList &paths, QString *error)
{
    if (!Current())
        return LaunchWithGio(appId, paths, error);
    // A replacement function answers only yes or no, so a failure gets the general message.
    const bool launched = Current()(appId, paths);
    if (!launched && error)
        *error = QCoreApplication::translate("platform::TMimeApps",
                                             "The application could not be started.");
    return launched;
}

TMimeApps::TLaunchFn TMimeApps::SetLauncher(TLaunchFn fn)
{
    TLaunchFn old = std::move(Current());
    Current() = std::move(fn);
    return old;
}

} // namespace platform
