#pragma once
// Checks the framing of an enhanced metafile before the converter reads it.
// The converter trusts the header's offsets and sizes (a description offset at
// the end of the file makes it read past its buffer), so a file whose header or
// record chain does not fit is refused first. Plain function; any thread.
#include <cstdint>

namespace imgutils
{

// True when the `size` bytes at `emf` start with a header record (type 1, the " EMF" signature)
// whose size fits the data, whose description and pixel-format fields lie
// inside the header record, whose stated file size fits the data, and when
// every record from there on has a size of at least 8 bytes, a multiple of 4,
// that ends inside the data, up to the end-of-file record or the data's end.
bool EmfFramingIsSound(const char *emf, std::int64_t size);

} // namespace imgutils
