/*
 * Formats the message as UTF-8 and keeps the path separately, so handlers need not parse what().
 */
#include "imgutils/ThumbError.h"

namespace imgutils
{

EThumbError::EThumbError(const QString &FileName)
    : std::runtime_error(QString::fromUtf8("%1\r\n  はサムネイルファイルではありません")
                             .arg(FileName)
                             .toStdString()),
      FFileName(FileName)
{
}

} // namespace imgutils
