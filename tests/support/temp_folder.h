// A fresh folder under /tmp for each test, removed with everything in it afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vornelt::test {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vornelt-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
        EXPECT_FALSE(error) << "removing " << dir << ": " << error.message();
    }

    // Writes the bytes to a file of that name in the folder and returns its path.
    std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        if (file == nullptr) return path;
        // An empty vector's data() may be null, which fwrite must not be given.
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size()) << path;
        }
        std::fclose(file);
        return path;
    }

    std::string dir;
};

}  // namespace vornelt::test
