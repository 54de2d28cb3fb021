#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"

namespace Drawing::PDF {

// A date and time, used for signing.
class DRAWPDF_API TimeStamp : public Core::Object {
public:
    TimeStamp(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour, std::uint16_t minute,
              std::uint16_t second, std::uint16_t millisecond);
    // The clock's time now: UTC when utc is true, local time otherwise; millisecond 0.
    explicit TimeStamp(bool utc = false);
    TimeStamp(const TimeStamp&);
    TimeStamp& operator=(const TimeStamp&);
    ~TimeStamp() override;

    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t reserved = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
};

} // namespace Drawing::PDF
