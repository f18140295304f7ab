#pragma once
// The program's fixed files and folders, as program paths ("c:\qelm\..."):
// they go through the drive map (platform/drives/DriveMap) when they touch the
// file system, so "c:\qelm" is the home folder's qelm. Any thread.
#include <QString>

namespace sheet::working
{

// The capture folder, with its trailing separator: captures are named
// into it and the contact sheet takes its pictures from it.
inline QString CaptureFolder()
{
    return QStringLiteral("c:\\qelm\\dvdtmp\\");
}
// Every capture in the capture folder.
inline QString CapturePattern()
{
    return CaptureFolder() + QStringLiteral("*.bmp");
}
// The logo bitmap the logo dialog loads and the contact sheet stamps.
inline QString LogoBitmap()
{
    return QStringLiteral("C:\\qelm\\logo.bmp");
}
// The contact sheet the window builds.
inline QString SheetFile()
{
    return QStringLiteral("C:\\qelm\\dvdimg.jpg");
}
// The file holding the default drive's index.
inline QString DefaultDriveFile()
{
    return QStringLiteral("c:\\qelm\\Drive.txt");
}

} // namespace sheet::working
