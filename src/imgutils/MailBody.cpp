// The MIME library's headers (through GIO) declare members named "signals",
// which Qt defines as a keyword macro; the macro is hidden while they are read,
// as Qt's headers may already be in (the precompiled header brings them first).
#pragma push_macro("signals")
#undef signals
#include "platform/core/Limits.h"
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include "MailBody.h"

#include "platform/core/RegularFile.h"

#include <memory>
#include <mutex>
#include <unistd.h>

namespace imgutils
{

namespace
{

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, ObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

void initMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

struct PartSearch {
    GMimeTextPart *html = nullptr;
    GMimeTextPart *plain = nullptr;
};

void visitPart(GMimeObject *, GMimeObject *part, gpointer data)
{
    auto *search = static_cast<PartSearch *>(data);
    if (!GMIME_IS_TEXT_PART(part) || g_mime_part_is_attachment(GMIME_PART(part)))
        return;
    GMimeContentType *type = g_mime_object_get_content_type(part);
    if (search->html == nullptr && g_mime_content_type_is_type(type, "text", "html"))
        search->html = GMIME_TEXT_PART(part);
    else if (search->plain == nullptr && g_mime_content_type_is_type(type, "text", "plain"))
        search->plain = GMIME_TEXT_PART(part);
}

GPtr<GMimeMessage> parseMessage(const QString &fileName)
{
    // A FIFO or device named like a message is refused without blocking.
    const platform::TUniqueFd file = platform::OpenRegularFile(fileName);
    if (!file.Valid())
        return nullptr;
    const int fd = dup(file.Get());
    if (fd < 0)
        return nullptr;
    // Owns fd from here.
    GPtr<GMimeStream> stream(
        g_mime_stream_fs_new_with_bounds(fd, 0, platform::limits::MaxMessageBytes));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

} // namespace

std::optional<MailBody> ReadMailBody(const QString &fileName)
{
    initMime();
    const GPtr<GMimeMessage> message = parseMessage(fileName);
    if (!message)
        return std::nullopt;
    PartSearch search;
    g_mime_message_foreach(message.get(), visitPart, &search);
    GMimeTextPart *part = search.html != nullptr ? search.html : search.plain;
    if (part == nullptr)
        return std::nullopt;
    const std::unique_ptr<char, GFree> text(g_mime_text_part_get_text(part));
    if (!text)
        return std::nullopt;
    return MailBody{QString::fromUtf8(text.get()), part == search.html};
}

} // namespace imgutils
