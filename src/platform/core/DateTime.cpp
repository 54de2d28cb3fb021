#include "drawpdf/core/DateTime.h"

#include <chrono>
#include <ctime>
#include <string_view>

#include "drawpdf/core/Exception.h"

namespace Core {

namespace {

struct Fields {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0, offset = 0;
};

bool isLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) noexcept
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

bool isValid(const Fields& f) noexcept
{
    return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1
        && f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59
        && f.second >= 0 && f.second <= 59 && f.millisecond >= 0 && f.millisecond <= 999 && f.offset > -24 * 60
        && f.offset < 24 * 60;
}

// Reads the text left to right; every step consumes exactly what it accepts.
class XmlDateReader {
public:
    explicit XmlDateReader(std::u16string_view text) noexcept : text_(text) {}

    bool read(Fields& f) noexcept
    {
        if (!digits(4, f.year))
            return false;
        if (atEnd())
            return true;
        if (!literal(u'-') || !digits(2, f.month))
            return false;
        if (atEnd())
            return true;
        if (!literal(u'-') || !digits(2, f.day))
            return false;
        if (atEnd())
            return true;
        if (!literal(u'T') || !digits(2, f.hour) || !literal(u':') || !digits(2, f.minute))
            return false;
        if (literal(u':')) {
            if (!digits(2, f.second))
                return false;
            if (literal(u'.') && !fraction(f.millisecond))
                return false;
        }
        if (atEnd())
            return true;
        return zone(f.offset) && atEnd();
    }

private:
    bool atEnd() const noexcept { return position_ == text_.size(); }

    bool literal(char16_t unit) noexcept
    {
        if (atEnd() || text_[position_] != unit)
            return false;
        ++position_;
        return true;
    }

    static bool isDigit(char16_t unit) noexcept { return unit >= u'0' && unit <= u'9'; }

    bool digits(int count, int& value) noexcept
    {
        value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            if (atEnd() || !isDigit(text_[position_]))
                return false;
            value = value * 10 + (text_[position_] - u'0');
        }
        return true;
    }

    // Any number of digits; the first three give the milliseconds, the rest is dropped.
    bool fraction(int& millisecond) noexcept
    {
        millisecond = 0;
        int count = 0;
        for (; !atEnd() && isDigit(text_[position_]); ++position_, ++count)
            if (count < 3)
                millisecond = millisecond * 10 + (text_[position_] - u'0');
        for (int i = count; i < 3; ++i)
            millisecond *= 10;
        return count > 0;
    }

    bool zone(int& offset) noexcept
    {
        if (literal(u'Z')) {
            offset = 0;
            return true;
        }
        int sign = 1;
        if (literal(u'-'))
            sign = -1;
        else if (!literal(u'+'))
            return false;
        int hours = 0, minutes = 0;
        if (!digits(2, hours) || !literal(u':') || !digits(2, minutes) || hours > 23 || minutes > 59)
            return false;
        offset = sign * (hours * 60 + minutes);
        return true;
    }

    std::u16string_view text_;
    std::size_t position_ = 0;
};

DateTime fromTm(const std::tm& tm, int millisecond, int offsetMinutes)
{
    return DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    tm.tm_sec > 59 ? 59 : tm.tm_sec, millisecond, offsetMinutes);
}

struct Now {
    std::time_t seconds;
    int millisecond;
};

Now now() noexcept
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(sinceEpoch).count();
    const auto seconds = milliseconds >= 0 ? milliseconds / 1000 : (milliseconds - 999) / 1000;
    return {static_cast<std::time_t>(seconds), static_cast<int>(milliseconds - seconds * 1000)};
}

} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   int offsetMinutes)
    : year_(year),
      month_(month),
      day_(day),
      hour_(hour),
      minute_(minute),
      second_(second),
      millisecond_(millisecond),
      offsetMinutes_(offsetMinutes)
{
    if (!isValid({year, month, day, hour, minute, second, millisecond, offsetMinutes}))
        throwAtCodeLocation(InvalidArgumentException(u"a date or time field out of range"), "DateTime", __LINE__);
}

DateTime DateTime::getCurrentGMTTime()
{
    return OSInfo::getUTCTime();
}

std::int64_t DateTime::getTotalSeconds() const noexcept
{
    using namespace std::chrono;
    const sys_days date = year_month_day(year(year_), month(static_cast<unsigned>(month_)),
                                         day(static_cast<unsigned>(day_)));
    const std::int64_t days = date.time_since_epoch().count();
    return days * 86400 + hour_ * 3600 + minute_ * 60 + second_ - std::int64_t(offsetMinutes_) * 60;
}

bool DateTime::tryParseXmlDate(const String& text, DateTime& result) noexcept
{
    Fields f;
    XmlDateReader reader(text.view());
    if (!reader.read(f) || !isValid(f))
        return false;
    result.year_ = f.year;
    result.month_ = f.month;
    result.day_ = f.day;
    result.hour_ = f.hour;
    result.minute_ = f.minute;
    result.second_ = f.second;
    result.millisecond_ = f.millisecond;
    result.offsetMinutes_ = f.offset;
    return true;
}

DateTime DateTime::parseXmlDate(const String& text)
{
    DateTime result;
    if (!tryParseXmlDate(text, result))
        throwAtCodeLocation(InvalidArgumentException(String::concat(String(u"not an XML date: "), text)),
                            "DateTime", __LINE__);
    return result;
}

DateTime OSInfo::getUTCTime()
{
    const Now current = now();
    std::tm tm{};
    gmtime_r(&current.seconds, &tm);
    return fromTm(tm, current.millisecond, 0);
}

DateTime OSInfo::getLocalTime()
{
    const Now current = now();
    std::tm tm{};
    localtime_r(&current.seconds, &tm);
    return fromTm(tm, current.millisecond, static_cast<int>(tm.tm_gmtoff / 60));
}

} // namespace Core
