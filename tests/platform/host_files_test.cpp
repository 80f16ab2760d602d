// Host file services beside the drive map.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "test_support.h"

// Space set aside is only the blocks: a file written shorter than it keeps
// the length it was written with, and no zeros are read past it.
TEST(HostFiles, ReservedSpaceNeverLengthensAFile) {
    const std::string file = makeTestDirectory("reserve") + "/short.bin";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    platformReserveFileSpace(f, 1 << 20);
    ASSERT_EQ(std::fwrite("0123456789", 1, 10, f), 10u);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 10u);
    EXPECT_EQ(readFile(file), std::vector<uint8_t>({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
}
