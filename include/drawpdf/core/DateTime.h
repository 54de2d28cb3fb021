#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/String.h"

namespace Core {

// A calendar date and time of day with the offset of its time zone from UTC. The fields are those of the
// zone itself: 2024-05-01T12:00+02:00 has hour 12 and offset 120.
class DRAWPDF_API DateTime {
public:
    // 1970-01-01T00:00:00Z.
    DateTime() = default;
    // Throws Core::InvalidArgumentException when a field is out of range (years 1 to 9999, offsets of less
    // than a day).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             int offsetMinutes = 0);

    int getYear() const noexcept { return year_; }
    int getMonth() const noexcept { return month_; }
    int getDay() const noexcept { return day_; }
    int getHour() const noexcept { return hour_; }
    int getMinute() const noexcept { return minute_; }
    int getSecond() const noexcept { return second_; }
    int getMillisecond() const noexcept { return millisecond_; }
    // Minutes east of UTC; 0 for GMT.
    int getOffsetMinutes() const noexcept { return offsetMinutes_; }

    static DateTime getCurrentGMTTime();

    // Whole seconds since 1970-01-01T00:00:00Z, the offset taken into account.
    std::int64_t getTotalSeconds() const noexcept;

    // Reads an XMP (ISO 8601) date: "YYYY", "YYYY-MM", "YYYY-MM-DD", "YYYY-MM-DDThh:mm", optionally with
    // ":ss" and a fraction ".s...", then "Z", "+hh:mm" or "-hh:mm" after a time. Fields left out are the
    // first month, day or zero; no zone means offset 0. Throws Core::InvalidArgumentException on other
    // text.
    static DateTime parseXmlDate(const String& text);
    // As parseXmlDate, but says false (and logs nothing) on text it cannot read.
    static bool tryParseXmlDate(const String& text, DateTime& result) noexcept;

    friend bool operator==(const DateTime&, const DateTime&) noexcept = default;

private:
    int year_ = 1970;
    int month_ = 1;
    int day_ = 1;
    int hour_ = 0;
    int minute_ = 0;
    int second_ = 0;
    int millisecond_ = 0;
    int offsetMinutes_ = 0;
};

// The clock of the operating system.
class DRAWPDF_API OSInfo {
public:
    // The current time in UTC (offset 0).
    static DateTime getUTCTime();
    // The current time in the process's time zone, with that zone's offset.
    static DateTime getLocalTime();
};

} // namespace Core
