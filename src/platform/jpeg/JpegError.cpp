#include "JpegError.h"

#include <jerror.h>
#include <new>

namespace platform
{

namespace
{

// libjpeg calls this on a fatal error and expects it not to return: keep the
// message and jump back to the landing pad of runJpegGuarded.
[[noreturn]] void jumpToLandingPad(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->landingPad, 1);
}

// Warnings and trace messages are not printed; the caller can count warnings.
void discardMessage(j_common_ptr) {}

} // namespace

jpeg_error_mgr *JpegErrorManager::attach()
{
    jpeg_std_error(&pub);
    pub.error_exit = jumpToLandingPad;
    pub.output_message = discardMessage;
    message[0] = '\0';
    return &pub;
}

// Never inlined, so the landing pad's frame is exactly this function's and no
// caller's locals are subject to setjmp's rules. Nothing here is changed
// between setjmp and a longjmp.
[[gnu::noinline]] bool runJpegGuarded(JpegErrorManager &err, void (*step)(void *), void *context)
{
    if (setjmp(err.landingPad) != 0)
        return false;
    step(context);
    return true;
}

void throwJpegFailure(const JpegErrorManager &err)
{
    if (err.pub.msg_code == JERR_OUT_OF_MEMORY)
        throw std::bad_alloc();
    throw JpegError(err.message);
}

} // namespace platform
