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

void TPngRead::SetLimits(png_uint_32 maxSide, png_user_chunk_ptr text, void *context)
{
    png_set_user_limits(FPng, maxSide, maxSide);
    // Chunks kept by libpng (none here: every side chunk is skipped or
    // handled by `text`) are bounded all the same.
    png_set_chunk_cache_max(FPng, 16);
    png_set_chunk_malloc_max(FPng, MaxChunkBytes);
    png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (text != nullptr) {
        // Chunks given a keep value of their own go to the callback as they
        // are, instead of libpng's text reader, which unpacks each whole.
        static constexpr png_byte textChunks[] = "tEXt\0zTXt\0iTXt";
        png_set_keep_unknown_chunks(FPng, PNG_HANDLE_CHUNK_ALWAYS, textChunks, 3);
        png_set_read_user_chunk_fn(FPng, context, text);
    }
}

} // namespace imgutils
