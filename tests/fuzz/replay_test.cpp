// The kept fuzz corpus and reproducers, each file one case run once through
// its reader's fuzz target (no fuzzing): the seeds must keep loading cleanly,
// and a fault once found must stay mended. A reproducer of a fault not yet
// mended is named in reproducers/KNOWN_OPEN and skipped while it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz_targets.h"
#include "store/store.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path FUZZ_DIR = fs::path(VELK_SOURCE_DIR) / "tests" / "fuzz";
constexpr const char* KINDS[] = {"corpus", "reproducers"};

struct Case {
    const FuzzReader* reader;
    std::string kind;   // "corpus" or "reproducers"
    std::string name;   // the file's name in <kind>/<reader>/
};

// Corpus before reproducers, readers in table order, names sorted.
std::vector<Case> findCases() {
    std::vector<Case> cases;
    for (const char* kind : KINDS)
        for (const FuzzReader& reader : FUZZ_READERS) {
            std::vector<std::string> names;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(FUZZ_DIR / kind / reader.name, error))
                if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) cases.push_back({&reader, kind, name});
        }
    return cases;
}

// "reader/name" a line; '#' starts a comment.
std::set<std::string> knownOpen() {
    std::set<std::string> names;
    std::string text = readText((FUZZ_DIR / "reproducers" / "KNOWN_OPEN").string());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, std::min(end, text.find('#', at)) - at);
        line.erase(line.find_last_not_of(" \t\r") + 1);
        line.erase(0, line.find_first_not_of(" \t"));
        if (!line.empty()) names.insert(line);
        at = end + 1;
    }
    return names;
}

// The name gtest shows for a case's parameter.
void PrintTo(const Case& c, std::ostream* out) { *out << c.kind << "/" << c.reader->name << "/" << c.name; }

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.kind + "_" + info.param.reader->name + "_" + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class KeptFuzzCase : public testing::TestWithParam<Case> {};

TEST_P(KeptFuzzCase, LoadsWholeOrFailsCleanly) {
    const Case& c = GetParam();
    std::string listed = std::string(c.reader->name) + "/" + c.name;
    if (c.kind == "reproducers" && knownOpen().count(listed) != 0)
        GTEST_SKIP() << listed << " is listed in reproducers/KNOWN_OPEN";
    std::vector<uint8_t> bytes = readFile((FUZZ_DIR / c.kind / c.reader->name / c.name).string());
    EXPECT_EQ(c.reader->run(bytes.data(), bytes.size()), 0) << c.kind << "/" << listed;
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptFuzzCase, testing::ValuesIn(findCases()), caseName);

// An entry that names no file would skip nothing and hide a typo.
TEST(KnownOpen, NamesExistingReproducers) {
    for (const std::string& listed : knownOpen())
        EXPECT_TRUE(fs::is_regular_file(FUZZ_DIR / "reproducers" / listed)) << listed;
}

// Without the poisoned free store a reader could write past its block
// unseen: the arena is one mapping.
TEST(FuzzHarness, FreeStoreIsPoisoned) {
#if defined(__SANITIZE_ADDRESS__)
    ASSERT_EQ(fuzzRawReader(nullptr, 0), 0);   // sets the harness up
    int32_t start = 0, end = 0;
    ASSERT_EQ(allocateImageMemory(16, &start, &end), 0);
    storeBytes(start)[15] = 1;
    EXPECT_DEATH(storeBytes(end)[0] = 1, "use-after-poison");
    releaseImageMemory(end, start);
    EXPECT_DEATH(storeBytes(start)[0] = 1, "use-after-poison");
#else
    GTEST_SKIP() << "no address sanitizer in this build";
#endif
}

}  // namespace
