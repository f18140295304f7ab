/*
 * Answers X11 requests for a drag's file list from a native event filter, before Qt handles them.
 * Offer stores the URI bytes and opens the answering time without a limit; Ended must follow to
 * limit it to AfterDropMs. A request within that time is answered by writing the data to a
 * property on the requesting window and then notifying it. Both calls reach the one filter through
 * Filter and do nothing when that gives null.
 */
#include "platform/shellui/XdndSelection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace platform
{

namespace
{

const QString UriListType = QStringLiteral("text/uri-list");

class TSelectionFilter : public QAbstractNativeEventFilter
{
public:
    explicit TSelectionFilter(xcb_connection_t *connection) : FConnection(connection)
    {
        // One round trip for the three names.
        const char *names[] = {"XdndSelection", "TARGETS", "text/uri-list"};
        xcb_intern_atom_cookie_t cookies[3];
        for (int i = 0; i < 3; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, quint16(qstrlen(names[i])), names[i]);
        xcb_atom_t *atoms[] = {&FSelection, &FTargets, &FUriList};
        for (int i = 0; i < 3; ++i) {
            // The caller owns the reply and frees it; a null reply leaves the atom at
            // XCB_ATOM_NONE.
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            *atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
        // The largest property one request can write, in bytes (with room
        // for the request's own fields); larger lists are left to Qt.
        FMaxBytes = qsizetype(xcb_get_maximum_request_length(connection)) * 4 - 64;
    }

    // Replaces the list of an earlier drag, even while its time after the drop still runs.
    void Offer(QByteArray uris)
    {
        FUris = std::move(uris);
        FUntil = QDeadlineTimer::Forever;
    }
    void Ended() { FUntil = QDeadlineTimer(TXdndSelection::AfterDropMs); }

    // Returns true only after answering, which keeps Qt from answering the same request again;
    // false passes the event on.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared.
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto *request = static_cast<const xcb_selection_request_event_t *>(message);
        if (request->selection != FSelection || FSelection == XCB_ATOM_NONE || FUris.isEmpty() ||
            FUntil.hasExpired() || FUris.size() > FMaxBytes)
            return false;
        // Old clients name no property: the target's name is used then.
        const xcb_atom_t property =
            request->property != XCB_ATOM_NONE ? request->property : request->target;
        if (request->target == FTargets) {
            const xcb_atom_t offered[] = {FTargets, FUriList};
            // 32 is the bits per element and 2 the number of atoms.
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request->target == FUriList) {
            // With 8-bit elements the length is a count of bytes.
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                FUriList, 8, quint32(FUris.size()), FUris.constData());
        } else {
            return false; // Qt answers the other formats
        }
        // Sent only after the property is written, as the requestor reads the property when this
        // arrives. The fields copied from the request let it match the answer.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = property;
        xcb_send_event(FConnection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        // xcb buffers its output; without the flush the requestor could be left waiting.
        xcb_flush(FConnection);
        return true;
    }

private:
    xcb_connection_t *FConnection;
    xcb_atom_t FSelection = XCB_ATOM_NONE;
    xcb_atom_t FTargets = XCB_ATOM_NONE;
    xcb_atom_t FUriList = XCB_ATOM_NONE;
    // The maximum request length counts units of four bytes: 65535 units give 65535 * 4 - 64 =
    // 262076 bytes.
    qsizetype FMaxBytes = 0;
    QByteArray FUris;
    QDeadlineTimer FUntil;
};

// The filter of this application, made at its first drag; null off X11.
// It removes itself from the application when it goes, at the program's end.
TSelectionFilter *Filter()
{
    // The lambda runs once, and a null result is kept as well, so X11 is not looked for again.
    static const std::unique_ptr<TSelectionFilter> filter =
        []() -> std::unique_ptr<TSelectionFilter> {
        auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return nullptr;
        auto made = std::make_unique<TSelectionFilter>(x11->connection());
        // The application does not take ownership; the static pointer keeps the filter alive.
        QCoreApplication::instance()->installNativeEventFilter(made.get());
        return made;
    }();
    return filter.get();
}

} // namespace

void TXdndSelection::Offer(const QMimeData &data)
{
    // Data without a URI list gives an empty array, and the filter then leaves every request to
    // Qt.
    if (TSelectionFilter *filter = Filter())
        filter->Offer(data.data(UriListType));
}

void TXdndSelection::Ended()
{
    if (TSelectionFilter *filter = Filter())
        filter->Ended();
}

} // namespace platform
