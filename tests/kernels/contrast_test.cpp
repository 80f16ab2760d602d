// Stretch, equalize and the band histogram they stand on.
#include <algorithm>

#include "kernel_fixture.h"
#include "kernels/equalize.h"
#include "kernels/histogram.h"
#include "kernels/stretch.h"

namespace {

// Copies one band out of a buffer that holds whole bands one after another: for 37 x 11, band 1 is
// samples 407 to 813. The band number isn't checked, so the caller must pass one that the buffer
// has.
Bytes bandOf(const Bytes& all, int32_t width, int32_t lines, int32_t band) {
    const size_t n = static_cast<size_t>(width) * lines;
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(band * n), all.begin() + static_cast<std::ptrdiff_t>((band + 1) * n));
}

}  // namespace

TEST_F(KernelTest, HistogramCountsOneBandAndRefusesOthers) {
    const Bytes s = noise(37, 11, 3);
    const int32_t slot = image(37, 11, 3, s);
    // Left unset on purpose: comparing all levels below also shows that bandHistogram clears the
    // array before it counts.
    int64_t counts[GREY_LEVELS];
    ASSERT_EQ(bandHistogram(&record(slot), 1, counts), 0);
    int64_t want[GREY_LEVELS] = {};
    for (uint8_t v : bandOf(s, 37, 11, 1)) want[v]++;
    EXPECT_TRUE(std::equal(counts, counts + GREY_LEVELS, want));
    // Bands run from 0 to 2 here, so these are the nearest numbers outside at either end.
    for (int32_t band : {-1, 3}) {
        EXPECT_EQ(bandHistogram(&record(slot), band, counts), 1);
        // The array still holds band 1's counts, or the last refusal's zeros, so a maximum of 0
        // after the first refusal means that a refused call clears it too.
        EXPECT_EQ(*std::max_element(counts, counts + GREY_LEVELS), 0);
    }
}

TEST_F(KernelTest, StretchSpreadsTheRangeOverAllLevels) {
    // A level in the input and the level it must become, (v - 50) * 255 / 100 cut to a whole
    // number: 51 gives 2.55 and so 2, 149 gives 252.45 and so 252.
    struct Case {
        uint8_t v, want;
    };
    // Values in 50 .. 150: the ends go to 0 and 255, the middle truncates.
    const Case cases[] = {{50, 0}, {51, 2}, {100, 127}, {149, 252}, {150, 255}};
    // 120 columns are enough for x % 101 to run through 0 to 100, so both ends of the range, 50
    // and 150, do occur.
    const Bytes s = makeSamples(120, 10, 1, [](int32_t x, int32_t, int32_t) { return 50 + x % 101; });
    const int32_t slot = image(120, 10, 1, s);
    ASSERT_EQ(stretchImage(&record(slot)), 0);
    const Bytes out = samples(slot);
    for (size_t i = 0; i < s.size(); i++)
        for (const Case& c : cases) {
            if (s[i] != c.v) continue;
            ASSERT_EQ(out[i], c.want) << "value " << int(c.v);
        }
}

TEST_F(KernelTest, StretchLeavesAFullRangeOrASingleValueAsItIs) {
    // Each line holds every level once, so the range is already 0 to 255 and the stretch maps each
    // level to itself.
    const Bytes full = makeSamples(256, 4, 1, [](int32_t x, int32_t y, int32_t) { return (x + y) % 256; });
    // Both bands hold nothing but 77. The range is 0, which can't be divided by, yet the call must
    // succeed and leave the samples alone.
    const Bytes flat(130 * 7 * 2, 77);
    const int32_t a = image(256, 4, 1, full), b = image(130, 7, 2, flat);
    ASSERT_EQ(stretchImage(&record(a)), 0);
    ASSERT_EQ(stretchImage(&record(b)), 0);
    EXPECT_TRUE(samples(a) == full);
    EXPECT_TRUE(samples(b) == flat);
}

TEST_F(KernelTest, StretchTouchesBandZeroOnly) {
    // Band 1 has lower values, 0 to 63, than band 0 with 100 to 119. If the range were taken over
    // both bands, band 0's lowest sample would not reach 0.
    const Bytes s = makeSamples(64, 8, 2, [](int32_t x, int32_t, int32_t b) { return b == 0 ? 100 + x % 20 : x; });
    const int32_t slot = image(64, 8, 2, s);
    ASSERT_EQ(stretchImage(&record(slot)), 0);
    const Bytes out = samples(slot);
    // 512 is 64 * 8, the end of band 0.
    EXPECT_EQ(*std::min_element(out.begin(), out.begin() + 512), 0);
    EXPECT_EQ(*std::max_element(out.begin(), out.begin() + 512), 255);
    EXPECT_TRUE(bandOf(out, 64, 8, 1) == bandOf(s, 64, 8, 1));
}

TEST_F(KernelTest, EqualizeKeepsAnEvenHistogramAndTopsASingleValue) {
    // 256 x 256 with every value 256 times: step 256, the identity.
    const Bytes even = makeSamples(256, 256, 1, [](int32_t x, int32_t y, int32_t) { return (x + 3 * y) % 256; });
    const int32_t a = image(256, 256, 1, even);
    ASSERT_EQ(equalizeImage(&record(a)), 0);
    EXPECT_TRUE(samples(a) == even);
    // An image of one level goes to 255 whatever the level is, even 0, whereas the stretch leaves
    // such an image unchanged.
    for (uint8_t v : {0, 9, 255}) {
        const int32_t b = image(300, 200, 1, Bytes(300 * 200, v));
        ASSERT_EQ(equalizeImage(&record(b)), 0);
        EXPECT_TRUE(samples(b) == Bytes(300 * 200, 255)) << int(v);
    }
}

TEST_F(KernelTest, EqualizeOfFewerThan256SamplesSplitsAtTheFirstValue) {
    // step 0: below the first value that occurs 0, from it on 255.
    const Bytes s = makeSamples(10, 10, 1, [](int32_t x, int32_t y, int32_t) { return 40 + x * 10 + y; });
    GreyMap map;
    int64_t counts[GREY_LEVELS] = {};
    for (uint8_t v : s) counts[v]++;
    equalizeMap(counts, 100, &map);
    // Checks the whole table, including levels 140 to 255, which no sample has.
    for (int v = 0; v < 256; v++) ASSERT_EQ(map.value[v], v < 40 ? 0 : 255) << v;
    const int32_t slot = image(10, 10, 1, s);
    ASSERT_EQ(equalizeImage(&record(slot)), 0);
    // No sample lies below 40, so the image itself turns entirely to 255.
    EXPECT_TRUE(samples(slot) == Bytes(100, 255));
}

TEST_F(KernelTest, EqualizeTablesNeverDecrease) {
    // A fixed start makes the 200 histograms the same on every run, so a failing round can be
    // repeated.
    uint32_t seed = 7;
    for (int round = 0; round < 200; round++) {
        int64_t counts[GREY_LEVELS] = {};
        int64_t samples = 0;
        const int used = 1 + round % 40;
        for (int k = 0; k < used; k++) {
            seed = seed * 1664525u + 1013904223u;
            // The first 100 rounds draw counts up to 4999. The later ones draw 0 to 2, at most 80
            // samples over 40 draws, which keeps them in the case of fewer than 256 samples.
            const int32_t n = static_cast<int32_t>((seed >> 8) % (round < 100 ? 5000 : 3));
            // The level comes from the top eight bits. A level drawn twice adds up, so the total
            // passed to equalizeMap stays the sum of the counts.
            counts[(seed >> 24) & 255] += n;
            samples += n;
        }
        GreyMap map;
        equalizeMap(counts, samples, &map);
        // Equal neighbours pass, so levels may share an output but may not change order.
        EXPECT_TRUE(std::is_sorted(map.value, map.value + 256)) << "round " << round;
    }
}

TEST_F(KernelTest, EqualizeTouchesBandZeroOnly) {
    const Bytes s = noise(50, 40, 3, 5);
    const int32_t slot = image(50, 40, 3, s);
    ASSERT_EQ(equalizeImage(&record(slot)), 0);
    const Bytes out = samples(slot);
    // Band 0 must differ, or a kernel that did nothing would pass the two checks below.
    EXPECT_FALSE(bandOf(out, 50, 40, 0) == bandOf(s, 50, 40, 0));
    EXPECT_TRUE(bandOf(out, 50, 40, 1) == bandOf(s, 50, 40, 1));
    EXPECT_TRUE(bandOf(out, 50, 40, 2) == bandOf(s, 50, 40, 2));
}

TEST_F(KernelTest, ContrastKernelsRefuseARecordWithoutAnImage) {
    // All members are zero, so the record has no pixel block.
    ImageWindow none{};
    EXPECT_EQ(stretchImage(&none), 1);
    EXPECT_EQ(equalizeImage(&none), 1);
}

TEST_F(KernelTest, LargeImagesAreMappedSampleBySampleToo) {
    // Past 2^18 samples the writing pass maps two samples at a time; an odd
    // width leaves a tail on every line.
    Bytes s = noise(701, 400, 1, 8);
    // Narrows the noise to 50 .. 150, so that the stretch has something to change.
    for (uint8_t& v : s) v = static_cast<uint8_t>(50 + v % 101);
    // The kernels write into the image they are given, so each gets its own copy of the same
    // samples.
    const int32_t a = image(701, 400, 1, s), b = image(701, 400, 1, s);
    ASSERT_EQ(stretchImage(&record(a)), 0);
    ASSERT_EQ(equalizeImage(&record(b)), 0);
    GreyMap stretch, equalize;
    // The expected tables come from the same map functions that the tests above check on small
    // images. What is tested here is that the large-image pass applies them to each sample.
    stretchMap(*std::min_element(s.begin(), s.end()), *std::max_element(s.begin(), s.end()), &stretch);
    int64_t counts[GREY_LEVELS] = {};
    for (uint8_t v : s) counts[v]++;
    equalizeMap(counts, static_cast<int64_t>(s.size()), &equalize);
    const Bytes outA = samples(a), outB = samples(b);
    for (size_t i = 0; i < s.size(); i++) {
        ASSERT_EQ(outA[i], stretch.value[s[i]]) << i;
        ASSERT_EQ(outB[i], equalize.value[s[i]]) << i;
    }
}

TEST_F(KernelTest, HistogramOfALargeBandCountsEverySampleOnce) {
    // Past 2^20 samples the band is counted in pairs, with whole words of one
    // value taken at once: runs, noise, an odd tail, and the second band.
    const int32_t width = 1031, lines = 1030;
    uint32_t seed = 3;
    const Bytes s = makeSamples(width, lines, 2, [&](int32_t x, int32_t y, int32_t b) {
        // Advances for every sample, also on lines that don't use it, so the noise doesn't depend
        // on the other two patterns.
        seed = seed * 1664525u + 1013904223u;
        if (y % 3 == 0) return (x / 40 + b) & 255;   // runs of 40
        if (y % 3 == 1) return (x & 1) * 255;        // one pair over and over
        return static_cast<int32_t>(seed >> 24);
    });
    const int32_t slot = image(width, lines, 2, s);
    for (int32_t band : {0, 1}) {
        // Only want starts at zero; counts must be cleared by the call, for the second band as
        // well.
        int64_t counts[GREY_LEVELS], want[GREY_LEVELS] = {};
        ASSERT_EQ(bandHistogram(&record(slot), band, counts), 0);
        for (uint8_t v : bandOf(s, width, lines, band)) want[v]++;
        EXPECT_TRUE(std::equal(counts, counts + GREY_LEVELS, want)) << "band " << band;
    }
}
