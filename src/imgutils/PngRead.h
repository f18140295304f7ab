#pragma once
// TPngRead: one libpng read (its read and info structures, freed together),
// with errors and warnings kept quiet, and the guarded call every libpng call
// of a reader goes through. libpng reports an error by a long jump: it lands
// in PngGuarded, and the frames between it and libpng must hold no object
// with a destructor. Also the limits every PNG read of the program sets, so
// that text and other side chunks stay small whatever the file says.
//
// One object per file, on one thread.
#include <png.h>

#include <csetjmp>

namespace imgutils
{

class TPngRead
{
public:
    TPngRead();
    ~TPngRead();
    TPngRead(const TPngRead &) = delete;
    TPngRead &operator=(const TPngRead &) = delete;

    bool Valid() const { return FPng != nullptr && FInfo != nullptr; }
    png_structp Png() const { return FPng; }
    png_infop Info() const { return FInfo; }

    // Bounds every side chunk: none larger than `chunkBytes` (compressed or
    // unpacked), at most `keptChunks` of them held, sides of at most
    // `maxSide` pixels. With `text` false every side chunk but the
    // transparent colours is skipped unread; with `text` true the text chunks
    // are read too (within the same bounds), the other side chunks skipped.
    void SetLimits(png_uint_32 maxSide, png_alloc_size_t chunkBytes, png_uint_32 keptChunks,
                   bool text);

private:
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
};

// The error and warning handlers every libpng structure of the program is
// made with: errors jump back to PngGuarded, warnings are dropped.
[[noreturn]] void PngOnError(png_structp png, png_const_charp message);
void PngOnWarning(png_structp png, png_const_charp message);

// Runs one libpng call; false when libpng reported an error.
template <typename Call> bool PngGuarded(png_structp png, const Call &call)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    call();
    return true;
}

} // namespace imgutils
