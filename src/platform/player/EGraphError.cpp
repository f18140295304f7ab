/*
 * Builds the exception text from a message and its code in hexadecimal.
 */
#include "EGraphError.h"

#include "GraphEvents.h"

namespace platform
{

// The two-argument arg() fills both places in one pass, so a "%2" inside message stays as it is.
EGraphError::EGraphError(const QString &message, int code)
    : std::runtime_error(QStringLiteral("%1 ($%2).").arg(message, HexCode(code)).toStdString()),
      FCode(code)
{
}

} // namespace platform
