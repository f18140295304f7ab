#pragma once
// The file list of this program's drags, handed to every X11 program that
// asks for it. Qt's own XDND source answers a request for the drag's data
// only when it can match the request to its drag by the request's time or
// window; GTK 4 programs (Nautilus among them) ask from a window of their own,
// are refused (a converted selection with no data), and drop nothing. While a drag of ours runs,
// and for a while after its drop (the target reads the data after the drop), requests for the
// XdndSelection as "text/uri-list" (or for its TARGETS) are answered here,
// as GTK's own sources answer them; any other format is left to Qt.
// Does nothing on platforms other than X11.
// Threading: user-interface thread only. Ownership: the filter lives as long
// as the application; Offer copies the data.
#include <QByteArray>

class QMimeData;

namespace platform
{

class TXdndSelection
{
public:
    // How long after a drag ended its data is still given.
    static constexpr int AfterDropMs = 30000;

    // A drag of `data` starts: its "text/uri-list" is given from now on.
    static void Offer(const QMimeData &data);
    // The drag has ended (dropped or cancelled).
    static void Ended();
};

} // namespace platform
