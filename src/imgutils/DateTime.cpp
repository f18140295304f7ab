/*
 * Turns Unix times into local day counts: LocalTime splits a moment into calendar fields in the
 * system's time zone, and Encode joins them into whole days plus a fraction. The current time and
 * a file's modification time both take this path.
 */
#include "imgutils/DateTime.h"

#include "platform/core/FileNameBytes.h"

#include <QFile>

#include <chrono>
#include <ctime>
#include <sys/stat.h>

namespace imgutils
{
namespace
{

constexpr double MillisecondsPerDay = 86400000.0;

// Whole days from 30 December 1899 to the given calendar day.
std::int64_t DaysSinceEpoch1899(int year, int month, int day)
{
    using namespace std::chrono;
    const sys_days date{std::chrono::year(year) / std::chrono::month(unsigned(month)) /
                        std::chrono::day(unsigned(day))};
    const sys_days epoch{std::chrono::year(1899) / December / 30};
    return (date - epoch).count();
}

// The seconds come separately so that a caller can round them. 06:00:00 on 1 January 1970 gives
// 25569 whole days and 21600000 / 86400000 = 0.25, so 25569.25.
double Encode(const std::tm &local, int seconds, int milliseconds)
{
    const double days =
        double(DaysSinceEpoch1899(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    const double time =
        (local.tm_hour * 3600000.0 + local.tm_min * 60000.0 + seconds * 1000.0 + milliseconds) /
        MillisecondsPerDay;
    return days + time;
}

std::tm LocalTime(std::int64_t unixSeconds)
{
    const std::time_t t = std::time_t(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

} // namespace

double LocalDateTime(std::int64_t UnixSeconds, int Milliseconds)
{
    const std::tm local = LocalTime(UnixSeconds);
    return Encode(local, local.tm_sec, Milliseconds);
}

double NowDateTime()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return LocalDateTime(ms / 1000, int(ms % 1000));
}

std::optional<double> FileAgeDateTime(const QString &Path)
{
    struct stat st {
    };
    if (Path.isEmpty() || ::stat(platform::FileNameBytes(Path).constData(), &st) != 0)
        return std::nullopt;
    const std::tm local = LocalTime(st.st_mtim.tv_sec);
    // Clearing the lowest bit takes 37 seconds to 36 while 36 stays; the file's nanoseconds are
    // dropped.
    return Encode(local, local.tm_sec & ~1, 0);
}

} // namespace imgutils
