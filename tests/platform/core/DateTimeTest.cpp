#include "drawpdf/core/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "drawpdf/core/Exception.h"

namespace {

using Core::DateTime;
using Core::String;

TEST(DateTimeTest, ParseXmlDateForms)
{
    const struct {
        const char16_t* text;
        DateTime expected;
    } cases[] = {
        {u"2024", DateTime(2024, 1, 1)},
        {u"2024-02", DateTime(2024, 2, 1)},
        {u"2024-02-29", DateTime(2024, 2, 29)},
        {u"2024-02-29T13:45", DateTime(2024, 2, 29, 13, 45)},
        {u"2024-02-29T13:45:30", DateTime(2024, 2, 29, 13, 45, 30)},
        {u"2024-02-29T13:45:30.5", DateTime(2024, 2, 29, 13, 45, 30, 500)},
        {u"2024-02-29T13:45:30.123456", DateTime(2024, 2, 29, 13, 45, 30, 123)},
        {u"2024-02-29T13:45:30Z", DateTime(2024, 2, 29, 13, 45, 30)},
        {u"2024-02-29T13:45+01:00", DateTime(2024, 2, 29, 13, 45, 0, 0, 60)},
        {u"2024-02-29T13:45:30.25+05:30", DateTime(2024, 2, 29, 13, 45, 30, 250, 330)},
        {u"1999-12-31T23:59:59-08:00", DateTime(1999, 12, 31, 23, 59, 59, 0, -480)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.text).toUtf8());
        EXPECT_EQ(DateTime::parseXmlDate(String(c.text)), c.expected);
    }
}

TEST(DateTimeTest, ParseXmlDateRefusesOtherText)
{
    const char16_t* bad[] = {
        u"", u"24", u"abcd", u" 2024", u"2024-", u"2024-2", u"2024-13", u"2023-02-29", u"2024-04-31",
        u"2024-01-01T", u"2024-01-01T12", u"2024-01-01T24:00", u"2024-01-01T12:60", u"2024-01-01T12:00:",
        u"2024-01-01T12:00:60", u"2024-01-01T12:00:00.", u"2024-01-01T12:00+0100", u"2024-01-01T12:00+24:00",
        u"2024-01-01T12:00Zjunk", u"2024-01-01Z", u"2024-01-01 12:00", u"2024-01-01t12:00", u"0000",
    };
    for (const char16_t* text : bad) {
        SCOPED_TRACE(String(text).toUtf8());
        DateTime untouched(2001, 2, 3);
        EXPECT_FALSE(DateTime::tryParseXmlDate(String(text), untouched));
        EXPECT_EQ(untouched, DateTime(2001, 2, 3));
    }
    EXPECT_THROW(DateTime::parseXmlDate(String(u"2024-13")), Core::InvalidArgumentException);
}

TEST(DateTimeTest, TotalSeconds)
{
    const struct {
        DateTime time;
        std::int64_t seconds;
    } cases[] = {
        {DateTime(), 0},
        {DateTime(1969, 12, 31, 23, 59, 59), -1},
        {DateTime(2000, 1, 1), 946684800},
        {DateTime(2024, 2, 29, 13, 45, 30, 999), 1709214330},
        // The fields are local to the zone: 19:15:30 at +05:30 is 13:45:30 UTC.
        {DateTime(2024, 2, 29, 19, 15, 30, 0, 330), 1709214330},
        {DateTime(2024, 2, 29, 5, 45, 30, 0, -480), 1709214330},
        // Past the 32-bit range, and the far ends.
        {DateTime(2038, 1, 19, 3, 14, 8), 2147483648LL},
        {DateTime(1900, 3, 1), -2203891200LL},
        {DateTime(9999, 12, 31, 23, 59, 59), 253402300799LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.time.getTotalSeconds(), c.seconds) << c.time.getYear();
}

TEST(DateTimeTest, ConstructorRefusesFieldsOutOfRange)
{
    EXPECT_THROW(DateTime(2024, 13, 1), Core::InvalidArgumentException);
    EXPECT_THROW(DateTime(2023, 2, 29), Core::InvalidArgumentException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), Core::InvalidArgumentException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 0, 24 * 60), Core::InvalidArgumentException);
    EXPECT_NO_THROW(DateTime(2000, 2, 29, 23, 59, 59, 999, -(24 * 60 - 1)));
}

// Restores the process's time zone when the test ends.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneGuard()
    {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(DateTimeTest, ClockReadsNowInUTCAndLocalTime)
{
    const std::int64_t before = std::time(nullptr);
    const DateTime gmt = DateTime::getCurrentGMTTime();
    const DateTime utc = Core::OSInfo::getUTCTime();
    DateTime local;
    {
        // A POSIX zone string: five and a half hours east of UTC, no tz database needed.
        TimeZoneGuard zone("XST-5:30");
        local = Core::OSInfo::getLocalTime();
    }
    const std::int64_t after = std::time(nullptr);

    for (const DateTime& now : {gmt, utc, local}) {
        EXPECT_GE(now.getTotalSeconds(), before);
        EXPECT_LE(now.getTotalSeconds(), after);
    }
    EXPECT_EQ(gmt.getOffsetMinutes(), 0);
    EXPECT_EQ(utc.getOffsetMinutes(), 0);
    EXPECT_EQ(local.getOffsetMinutes(), 330);
}

} // namespace
