#pragma once
// What "vostrel sheet" was asked to do, as read from its command line.
#include "TContactSheet.h"

#include <QString>
#include <QStringList>

namespace app
{

struct TSheetOptions {
    QStringList Videos;    // video files and DVD folders, as given
    QString OutputFolder;  // empty: each sheet beside its video
    QString CaptureFolder; // empty: the captures are not kept
    int Title = 0;         // a DVD's title number; 0: every title
    int Jobs = 1;          // videos worked on at once
    bool Force = false;    // replace existing sheets
    // Logo kind, text, colour and bitmap file (a host path).
    TContactSheet::TSettings Sheet;
};

} // namespace app
