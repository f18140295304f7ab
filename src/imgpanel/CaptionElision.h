#pragma once
// Cutting a file name to fit a caption as a file browser does: in the middle,
// keeping the extension whole and more of the name's end than of its start
// (names of one camera or one day differ at their end: "2024…_0417.jpg").
#include <QFontMetrics>
#include <QString>

namespace imgpanel
{

// `name` when it fits `room` pixels; otherwise its start, an ellipsis, the
// end of its stem and its extension, cut between graphemes. Without an
// extension, or one too long to keep, the name is cut evenly in the middle.
QString ElideFileName(const QFontMetrics &metrics, const QString &name, int room);

} // namespace imgpanel
