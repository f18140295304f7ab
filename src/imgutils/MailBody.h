#pragma once
// The readable body of an e-mail message file (.eml). Plain function; safe on
// any thread (the MIME library is initialised once for the process).
#include <QString>
#include <optional>

namespace imgutils
{

struct MailBody {
    QString text; // the body as Unicode text
    bool isHtml;  // true: HTML markup; false: plain text
};

// The message's first HTML part, else its first plain-text part, decoded from
// its transfer encoding and character set. Attachments are passed over. None
// when the file is no regular file, cannot be read or parsed, or has no such
// part. Only the first 4 MiB of a message are read.
std::optional<MailBody> ReadMailBody(const QString &fileName);

} // namespace imgutils
