#pragma once
// The default DVD drive file "c:\qelm\Drive.txt": one decimal line, the index
// of the drive (0 D, 1 E, 2 F, 3 G). Stateless; user-interface thread.
#include <QString>

namespace app
{

class DefaultDrive
{
public:
    // The program path of the file.
    static QString Path();
    // True when the file exists.
    static bool Exists();
    // The integer value of the file's first line. Throws std::runtime_error when
    // the file cannot be read, is empty or its first line is not an integer.
    static int ReadIndex();
    // Replaces the file with the index and a line break (CR LF). Throws
    // std::runtime_error when it cannot be written.
    static void WriteIndex(int index);
    // The drive letter of an index, or an empty text for an index outside 0 to 3.
    static QString LetterOf(int index);
};

} // namespace app
