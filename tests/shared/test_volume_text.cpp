/*
 * Tests the French byte-size and rate texts, which use units of 1024 bytes with one decimal and a
 * comma.
 */
#include "shared/VolumeText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace horodial;

// "octet" stays singular for 0 and 1. Rounding can carry into the next unit: 1048575 bytes is
// 1023.999 Ko, so it shows as "1,0 Mo". Go is the largest unit, so the maximum quint64 (2^64
// bytes) shows as 2^34 Go.
TEST(VolumeText, FrenchUnitsOfOneThousandTwentyFour) {
    const struct {
        quint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 octet"},
        {1, "1 octet"},
        {1023, "1023 octets"},
        {1024, "1,0 Ko"},
        {1536, "1,5 Ko"},
        {1024 * 1024 - 1, "1,0 Mo"}, // rounds into the next unit, never "1024,0 Ko"
        {quint64(12.34 * 1024 * 1024), "12,3 Mo"},
        {quint64(3) << 30, "3,0 Go"},
        {quint64(5000) << 30, "5000,0 Go"},
        {std::numeric_limits<quint64>::max(), "17179869184,0 Go"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(volumeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

// Negative and NaN rates read as zero. Below 1024, a rate is rounded to whole bytes: 512.4 gives
// "512 octets/s".
TEST(VolumeText, RatesAndBothDirections) {
    EXPECT_EQ(rateText(0), QStringLiteral("0 octet/s"));
    EXPECT_EQ(rateText(-5), QStringLiteral("0 octet/s"));
    EXPECT_EQ(rateText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0 octet/s"));
    EXPECT_EQ(rateText(512.4), QStringLiteral("512 octets/s"));
    EXPECT_EQ(rateText(1.5 * 1024 * 1024), QStringLiteral("1,5 Mo/s"));
    EXPECT_EQ(receivedSentText(2048, 100), QStringLiteral("Reçus : 2,0 Ko — Envoyés : 100 octets"));
}
