#pragma once
// Error raised by the media graph when opening or playing fails. Its text is the
// player's error text followed by " ($%x)." with the error code, as the error box
// shows it. A plain value; safe on any thread.
#include <QString>
#include <stdexcept>

namespace platform
{

class EGraphError : public std::runtime_error
{
public:
    // `message` is the player's text for `code`.
    EGraphError(const QString &message, int code);

    int code() const { return FCode; }

private:
    int FCode;
};

} // namespace platform
