/*
 * Stores the drive choice as a number in a small text file. Nothing is cached, so a read reflects
 * the file as it is now. Files are opened by their host path, while error texts name the program
 * path. ReadIndex accepts any integer; the range is checked only in LetterOf.
 */
#include "DefaultDrive.h"

#include "platform/drives/DriveMap.h"
#include "sheet/WorkingFiles.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace app
{

QString DefaultDrive::Path()
{
    return sheet::working::DefaultDriveFile();
}

bool DefaultDrive::Exists()
{
    return QFile::exists(platform::DriveMap::toHost(Path()));
}

int DefaultDrive::ReadIndex()
{
    QFile file(platform::DriveMap::toHost(Path()));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open file \"" + Path().toStdString() + "\". " +
                                 file.errorString().toStdString());
    const QByteArray content = file.readAll();
    if (content.isEmpty())
        throw std::runtime_error("List index out of bounds (0)");
    QByteArray line = content.left(content.indexOf('\n'));
    // trimmed below would drop the carriage return too; removing it here keeps it out of the error
    // text.
    if (line.endsWith('\r'))
        line.chop(1);
    bool ok = false;
    const int value = line.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("'" + QString::fromLocal8Bit(line).toStdString() +
                                 "' is not a valid integer value");
    return value;
}

void DefaultDrive::WriteIndex(int index)
{
    QSaveFile file(platform::DriveMap::toHost(Path()));
    const QByteArray line = QByteArray::number(index) + "\r\n";
    // QSaveFile replaces the old file only on commit, so a failed write leaves the former index in
    // place. Index 2 is written as three bytes, "2" and the line break.
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw std::runtime_error("Cannot create file \"" + Path().toStdString() + "\". " +
                                 file.errorString().toStdString());
}

QString DefaultDrive::LetterOf(int index)
{
    static const char *const letters[] = {"D", "E", "F", "G"};
    return index >= 0 && index < 4 ? QString::fromLatin1(letters[index]) : QString();
}

} // namespace app
