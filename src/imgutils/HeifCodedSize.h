#pragma once
// The frame size a HEIF item's coded stream declares, read from the stream
// itself the way its decoder will see it: the decoder configuration's
// parameter sets followed by the item's own bytes. Plain functions, any
// thread. A damaged stream gives what could be read: the largest frame size
// any of its parameter sets declares, or an empty size when none declares one.
#include <QByteArrayView>
#include <QSize>

namespace imgutils
{

// HEVC ("hvc1" items): `config` is the hvcC property's payload, `data` the
// item's bytes (NAL units, each after a 4-byte length). The size is the
// largest pic_width/height_in_luma_samples of the sequence parameter sets.
QSize HevcCodedSize(QByteArrayView config, QByteArrayView data);

// AV1 ("av01" items): `config` is the av1C property's payload, `data` the
// item's bytes (OBUs). The size is the largest max_frame_width/height of the
// sequence headers: no frame of the stream may be larger.
QSize Av1CodedSize(QByteArrayView config, QByteArrayView data);

} // namespace imgutils
