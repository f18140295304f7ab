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
    // The longest chunk a file may hold beside its pixels. Side chunks are
    // skipped unread, so this only refuses files no writer makes: real ones
    // carry colour profiles of up to a few megabytes, and XMP blocks.
    static constexpr png_alloc_size_t MaxChunkBytes = 8 << 20;

    TPngRead();
    ~TPngRead();
    TPngRead(const TPngRead &) = delete;
    TPngRead &operator=(const TPngRead &) = delete;

    bool Valid() const { return FPng != nullptr && FInfo != nullptr; }
    png_structp Png() const { return FPng; }
    png_infop Info() const { return FInfo; }

    // Bounds the read: sides of at most `maxSide` pixels, no chunk longer
    // than MaxChunkBytes, and every side chunk but the transparent colours
    // skipped unread (none is kept, so none costs memory). With `text` given,
    // the text chunks (tEXt, zTXt, iTXt) go to it instead, one at a time and
    // still compressed, with `context`; libpng neither unpacks nor keeps
    // them. `text` then also sees the other side chunks, each freed after it.
    void SetLimits(png_uint_32 maxSide, png_user_chunk_ptr text = nullptr, void *context = nullptr);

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
