#include "drawpdf/TimeStamp.h"

#include "drawpdf/core/DateTime.h"

namespace Drawing::PDF {

TimeStamp::TimeStamp(std::uint16_t y, std::uint16_t mo, std::uint16_t d, std::uint16_t h, std::uint16_t mi,
                     std::uint16_t s, std::uint16_t ms)
    : year(y), month(mo), day(d), hour(h), minute(mi), second(s), millisecond(ms)
{
}

TimeStamp::TimeStamp(bool utc)
{
    const Core::DateTime now = utc ? Core::OSInfo::getUTCTime() : Core::OSInfo::getLocalTime();
    year = static_cast<std::uint16_t>(now.getYear());
    month = static_cast<std::uint16_t>(now.getMonth());
    day = static_cast<std::uint16_t>(now.getDay());
    hour = static_cast<std::uint16_t>(now.getHour());
    minute = static_cast<std::uint16_t>(now.getMinute());
    second = static_cast<std::uint16_t>(now.getSecond());
}

TimeStamp::TimeStamp(const TimeStamp&) = default;
TimeStamp& TimeStamp::operator=(const TimeStamp&) = default;
TimeStamp::~TimeStamp() = default;

} // namespace Drawing::PDF
