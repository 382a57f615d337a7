/*
 * Tests the clock-text helpers. These cover two-digit padding, the elapsed time between two
 * "hh:mm:ss" texts by two routes that must agree, midnight crossing, and damaged input read as
 * zeros.
 */
#include "shared/TimeText.h"

#include <gtest/gtest.h>

using namespace horodial;

// Only values below ten get a leading zero.
TEST(TimeText, ZeroPadsBelowTen) {
    EXPECT_EQ(zero(7), QStringLiteral("07"));
    EXPECT_EQ(zero(0), QStringLiteral("00"));
    EXPECT_EQ(zero(12), QStringLiteral("12"));
}

// tratemp takes the end before the start, while connectionDuration takes the start first; both
// must give the same text. An end earlier than the start adds a day. For example, 23:50:30 to
// 00:50:10 is 9 min 30 s plus 50 min 10 s, which gives 00:59:40. An end of 00:00:00 counts as
// crossing midnight, but an end of 23:59:59 does not.
TEST(TimeText, TratempAndConnectionDurationAgree) {
    struct Case {
        const char* start;
        const char* end;
        const char* elapsed;
        bool midnight;
    };
    for (const Case c : {
             Case{"10:00:00", "10:45:30", "00:45:30", false},
             Case{"23:50:30", "00:50:10", "00:59:40", true},
             Case{"10:59:50", "11:00:10", "00:00:20", false},
             Case{"23:58:30", "00:01:10", "00:02:40", true},
             Case{"23:58:30", "23:59:59", "00:01:29", false},
             Case{"23:58:30", "00:00:00", "00:01:30", true},
             Case{"08:00:00", "09:00:00", "01:00:00", false},
         }) {
        const QString start = QString::fromLatin1(c.start);
        const QString end = QString::fromLatin1(c.end);
        EXPECT_EQ(tratemp(end, start), QString::fromLatin1(c.elapsed)) << c.start << "-" << c.end;
        const DurationResult d = connectionDuration(start, end);
        EXPECT_EQ(d.text(), QString::fromLatin1(c.elapsed)) << c.start << "-" << c.end;
        EXPECT_EQ(d.crossedMidnight, c.midnight) << c.start << "-" << c.end;
    }
}

// The separate hour, minute and second fields hold the wrapped difference, not the text.
TEST(TimeText, DurationFromAStartUpAfterMidnight) {
    // End 01:10:00, start 23:00:00: 2 h 10 min.
    const DurationResult d =
        connectionDuration(QStringLiteral("23:00:00"), QStringLiteral("01:10:00"));
    EXPECT_EQ(d.h, 2);
    EXPECT_EQ(d.m, 10);
    EXPECT_EQ(d.s, 0);
    EXPECT_TRUE(d.crossedMidnight);
}

// Unreadable text counts as 00:00:00. A bare "12" gives 12 hours, with the missing minutes and
// seconds set to zero.
TEST(TimeText, DamagedTextsCountAsZero) {
    EXPECT_EQ(tratemp(QStringLiteral("garbage"), QString()), QStringLiteral("00:00:00"));
    const HMS t = splitTimeText(QStringLiteral("12"));
    EXPECT_EQ(t.h, 12);
    EXPECT_EQ(t.m, 0);
    EXPECT_EQ(t.s, 0);
}
