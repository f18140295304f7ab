#include "PngRead.h"

namespace imgutils
{

// Errors go back to the guarded call by libpng's long jump, silently: the
// caller shows the file's icon or treats the file as missing. Warnings are
// of no use to a thumbnail.
void PngOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngOnWarning(png_structp, png_const_charp) {}

TPngRead::TPngRead()
    : FPng(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning)),
      FInfo(FPng != nullptr ? png_create_info_struct(FPng) : nullptr)
{
}

TPngRead::~TPngRead()
{
    if (FPng != nullptr)
        png_destroy_read_struct(&FPng, FInfo != nullptr ? &FInfo : nullptr, nullptr);
}

void TPngRead::SetLimits(png_uint_32 maxSide, png_alloc_size_t chunkBytes, png_uint_32 keptChunks,
                         bool text)
{
    png_set_user_limits(FPng, maxSide, maxSide);
    // One more than the chunks kept: libpng counts the limit itself as one.
    png_set_chunk_cache_max(FPng, keptChunks + 1);
    // Also the most a compressed text unpacks to: a chunk of a few kilobytes
    // that inflates to megabytes is cut off there.
    png_set_chunk_malloc_max(FPng, chunkBytes);
    png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (text) {
        static constexpr png_byte textChunks[] = "tEXt\0zTXt\0iTXt";
        png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_AS_DEFAULT, textChunks, 3);
    }
}

} // namespace imgutils
