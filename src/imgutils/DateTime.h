#pragma once
// Date-time values as the thumbnail cache stores them: IEEE doubles counting
// days since 30 December 1899 in local time, the fraction being the time of day.
// Free functions without state; any thread.
#include <QString>

#include <cstdint>
#include <optional>

namespace imgutils
{

// The local date-time of a moment given as seconds since the Unix epoch plus
// milliseconds (0 to 999).
double LocalDateTime(std::int64_t UnixSeconds, int Milliseconds);

// The current local date-time, to the millisecond.
double NowDateTime();

// The last-write time of the file at the host path `Path` as a local date-time at
// two-second resolution (seconds rounded down to an even number); none when
// the path does not exist.
std::optional<double> FileAgeDateTime(const QString &Path);

} // namespace imgutils
