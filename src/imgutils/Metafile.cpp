/*
 * Turns a metafile into a picture in two steps: a converter library rewrites the file's bytes as
 * SVG text, then Qt's SVG renderer paints that text over a bitmap filled with the background
 * colour. The two converters work on bytes in memory and report failure as an empty array, which
 * the loading function turns into an exception. On the WMF path, memory callbacks share a budget
 * created for each call, so conversions do not count against one another.
 */
#include "Metafile.h"

#include "EmfCheck.h"
#include "FilledBitmap.h"
#include "platform/core/Limits.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace imgutils
{

namespace
{

constexpr double ScreenDpi = 96.0;

// The WMF library sizes some buffers from header fields (a record size of
// gigabytes in a file of a few hundred bytes). All of its memory therefore
// comes from this allocator, which refuses to go past a budget; the library
// reports a refused allocation as its own out-of-memory error.
constexpr size_t WmfMemoryBudget = 256 * 1024 * 1024;
constexpr size_t BlockHeader = 16; // keeps the blocks 16-byte aligned

// Counts the bytes the library asked for, without the block headers. The count stays at or below
// WmfMemoryBudget, and the allocator's subtractions rely on that.
struct WmfBudget {
    size_t used = 0;
};

// Valid only for pointers handed out by wmfMalloc or wmfRealloc, which put the block's size in
// front of it.
size_t &blockSize(void *mem)
{
    return *reinterpret_cast<size_t *>(static_cast<char *>(mem) - BlockHeader);
}

void *wmfMalloc(void *context, size_t size)
{
    auto *budget = static_cast<WmfBudget *>(context);
    // Compared with what is left, since adding a huge size to the count could wrap round and pass.
    // With 200 MiB in use, a request for 60 MiB is refused because 56 MiB remain.
    if (size > WmfMemoryBudget - budget->used)
        return nullptr;
    auto *block = static_cast<char *>(std::malloc(size + BlockHeader));
    if (block == nullptr)
        return nullptr;
    budget->used += size;
    *reinterpret_cast<size_t *>(block) = size;
    return block + BlockHeader;
}

void wmfFree(void *context, void *mem)
{
    if (mem == nullptr)
        return;
    // The size has to be read before the block that holds it is released.
    static_cast<WmfBudget *>(context)->used -= blockSize(mem);
    std::free(static_cast<char *>(mem) - BlockHeader);
}

void *wmfRealloc(void *context, void *mem, size_t size)
{
    if (mem == nullptr)
        return wmfMalloc(context, size);
    auto *budget = static_cast<WmfBudget *>(context);
    const size_t old = blockSize(mem);
    // Only growth is checked against the budget: with 250 MiB in use, growing a block from 10 to
    // 20 MiB is refused because 6 MiB remain. The old block then stays valid and counted.
    if (size > old && size - old > WmfMemoryBudget - budget->used)
        return nullptr;
    auto *block = static_cast<char *>(
        std::realloc(static_cast<char *>(mem) - BlockHeader, size + BlockHeader));
    if (block == nullptr)
        return nullptr;
    budget->used = budget->used - old + size;
    *reinterpret_cast<size_t *>(block) = size;
    return block + BlockHeader;
}

struct WmfDestroy {
    void operator()(wmfAPI *api) const { wmf_api_destroy(api); }
};
using WmfPtr = std::unique_ptr<wmfAPI, WmfDestroy>;

struct CFree {
    void operator()(char *p) const { std::free(p); }
};

QByteArray readWhole(const QString &fileName)
{
    // Only a regular file is read, so a FIFO named like a metafile cannot block.
    std::optional<QByteArray> bytes =
        platform::ReadRegularFile(fileName, platform::limits::MaxExpandedDocumentBytes);
    if (!bytes)
        throw std::runtime_error("metafile missing, no regular file, or too large");
    return std::move(*bytes);
}

WmfPtr makeWmfApi(WmfBudget &budget)
{
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    options.context = &budget;
    options.malloc = wmfMalloc;
    options.realloc = wmfRealloc;
    options.free = wmfFree;
    wmfAPI *raw = nullptr;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_ALLOC | WMF_OPT_IGNORE_NONFATAL |
                                WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    // A failed creation can still leave an API object behind; it is destroyed here, while the
    // budget it frees into exists.
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw != nullptr)
            wmf_api_destroy(raw);
        return nullptr;
    }
    return WmfPtr(raw);
}

QByteArray playWmf(wmfAPI *api, QByteArray &wmf)
{
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(wmf.data()), long(wmf.size())) !=
        wmf_E_None)
        return {};
    wmfD_Rect bbox{};
    unsigned int width = 0;
    unsigned int height = 0;
    // The scan comes first because it finds the bounding box that the display size and the playing
    // depend on.
    if (wmf_scan(api, 0, &bbox) != wmf_E_None ||
        wmf_display_size(api, &width, &height, ScreenDpi, ScreenDpi) != wmf_E_None)
        return {};
    wmf_svg_t *svg = WMF_SVG_GetData(api);
    svg->out = wmf_stream_create(api, nullptr);
    svg->bbox = bbox;
    svg->width = width;
    svg->height = height;
    const bool played = wmf_play(api, 0, &bbox) == wmf_E_None;
    char *buffer = nullptr;
    unsigned long length = 0;
    // Runs even when playing failed, so the stream is closed on both paths.
    wmf_stream_destroy(api, svg->out, &buffer, &length);
    svg->out = nullptr;
    // The buffer belongs to the library's allocation list; copy it before the
    // API object is destroyed.
    return played && buffer != nullptr ? QByteArray(buffer, qsizetype(length)) : QByteArray();
}

} // namespace

QByteArray WmfToSvg(const QByteArray &wmf)
{
    if (wmf.isEmpty())
        return {};
    WmfBudget budget; // outlives the API object, which frees into it
    const WmfPtr api = makeWmfApi(budget);
    if (!api)
        return {};
    QByteArray input = wmf; // the player reads from a mutable buffer
    return playWmf(api.get(), input);
}

QByteArray EmfToSvg(const QByteArray &emf)
{
    if (!EmfFramingIsSound(emf.constData(), emf.size()))
        return {};
    QByteArray input = emf;
    char nameSpace[] = "svg";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    char *raw = nullptr;
    size_t length = 0;
    const int ok = emf2svg(input.data(), size_t(input.size()), &raw, &length, &options);
    // Takes ownership before the result is tested, so a buffer left by a failed conversion is
    // freed too.
    const std::unique_ptr<char, CFree> out(raw);
    if (!ok || !out)
        return {};
    return QByteArray(out.get(), qsizetype(length));
}

QImage LoadMetafile(const QString &fileName, platform::TColor background)
{
    const QByteArray data = readWhole(fileName);
    // The name alone decides: "A.EMF" goes to the EMF converter, and any other suffix to the WMF
    // one.
    const bool isEmf =
        QFileInfo(fileName).suffix().compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0;
    const QByteArray svg = isEmf ? EmfToSvg(data) : WmfToSvg(data);
    if (svg.isEmpty())
        throw std::runtime_error("metafile cannot be converted");
    QSvgRenderer renderer(svg);
    const QSize size = renderer.defaultSize();
    // Checked before the bitmap is allocated. The product is taken in 64 bits, as 50000 by 50000
    // would overflow an int.
    if (!renderer.isValid() || size.isEmpty() ||
        qint64(size.width()) * size.height() > platform::limits::MaxPicturePixels)
        throw std::runtime_error("metafile has no usable size");
    QImage bitmap = MakeFilledBitmap(size.width(), size.height(), background);
    QPainter painter(&bitmap);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    return bitmap;
}

} // namespace imgutils
