#pragma once
// Error handling for libjpeg(-turbo): its errors become C++ exceptions of type
// JpegError (std::bad_alloc for its out-of-memory error) instead of ending the
// process, and its warnings are not printed.
//
// How it is made sound: libjpeg is C code built without unwind tables, so an
// exception must never pass through its frames. Its error_exit is therefore a
// longjmp back to a landing pad set by runJpegGuarded (a compiled, never
// inlined function in JpegError.cpp); only after that function has returned
// normally does jpegGuarded throw. Between the landing pad and the error lie
// only libjpeg's frames and the frames of the step you pass, so the step must
// hold no object with a non-trivial destructor (plain pointers and C structs
// only; create C++ objects before jpegGuarded and clean them up afterwards).
// Everything the step touches in its caller's frame stays valid, because that
// frame is not jumped over.
//
// Typical use (the compress/decompress struct and the error manager live in
// the caller's frame; jpeg_destroy is called there, on every path):
//
//     JpegErrorManager err;
//     jpeg_decompress_struct cinfo{};
//     cinfo.err = err.attach();
//     jpegGuarded(err, [&] { jpeg_create_decompress(&cinfo); });
//     ... jpegGuarded(err, [&] { jpeg_read_header(&cinfo, TRUE); ... });
//
// One JpegErrorManager per compress/decompress object; any thread, not shared.
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <stdexcept>
#include <string>
#include <type_traits>

#include <jpeglib.h>

namespace platform
{

// A libjpeg failure; what() is libjpeg's own message text.
class JpegError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// libjpeg's error manager extended by the landing pad and the last message.
struct JpegErrorManager {
    jpeg_error_mgr pub{}; // first member: libjpeg sees only this part
    std::jmp_buf landingPad{};
    char message[JMSG_LENGTH_MAX]{};

    // Fills `pub` with libjpeg's standard handlers, then replaces error_exit
    // (jump to the landing pad) and output_message (stay silent). Returns the
    // pointer to store in cinfo.err.
    jpeg_error_mgr *attach();

    // Number of corrupt-data warnings libjpeg raised so far.
    long warnings() const { return pub.num_warnings; }
};

// Sets the landing pad, calls step(context) and returns true; returns false
// with `err.message` filled when libjpeg reported an error during the step.
bool runJpegGuarded(JpegErrorManager &err, void (*step)(void *), void *context);

// Throws the error libjpeg reported to `err`: std::bad_alloc for its own
// out-of-memory error (an allocation that failed, reported as every other
// allocation failure of the program is), JpegError with its message for any
// other.
[[noreturn]] void throwJpegFailure(const JpegErrorManager &err);

// Runs `step` (a callable without arguments) with libjpeg errors turned into
// exceptions thrown from here (see throwJpegFailure). See the header comment
// for what `step` may hold.
template <class Step> void jpegGuarded(JpegErrorManager &err, Step &&step)
{
    auto thunk = [](void *p) { (*static_cast<std::remove_reference_t<Step> *>(p))(); };
    if (!runJpegGuarded(err, thunk, &step))
        throwJpegFailure(err);
}

} // namespace platform
