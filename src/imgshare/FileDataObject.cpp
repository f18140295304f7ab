/*
 * Takes the file list out of the data once, during construction.
 */
#include "imgshare/FileDataObject.h"

#include "platform/shellui/ShellClipboard.h"

namespace imgshare
{

TFileDataObject::TFileDataObject(const QMimeData *data)
    : FFiles(platform::TShellClipboard::LocalFiles(data))
{
}

} // namespace imgshare
