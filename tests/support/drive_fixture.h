// A fresh drive map for each test, over a directory of its own; the working
// directory and the map are put back afterwards, so the cases can share
// one process.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "test_support.h"

class DriveMapTest : public testing::Test {
protected:
    void SetUp() override {
        start = std::filesystem::current_path();
        dir = std::filesystem::canonical(makeTestDirectory("drives")).string();
        platformResetDrives();
    }
    void TearDown() override {
        std::filesystem::current_path(start);
        platformResetDrives();
    }
    std::filesystem::path start;
    std::string dir;
};
