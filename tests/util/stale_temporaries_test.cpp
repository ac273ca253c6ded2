#include "util/stale_temporaries.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/tk_fixture.h"
#include "util/safe_file.h"

namespace korvelt {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::write_file;

void age_by(const fs::path& file, long seconds) {
    const timeval now{static_cast<time_t>(std::time(nullptr) - seconds), 0};
    const timeval times[2] = {now, now};
    ::lutimes(file.c_str(), times);
}

// Only the studio's own names, left long enough ago, and only one folder deep: a write in
// progress, the user's look-alikes, links and what lies deeper stay.
TEST(StaleTemporaries, OnlyOldFilesOfTheStudiosOwnNamingGo) {
    ScratchDir dir;
    const std::vector<TemporaryName> kinds{WRITE_TEMPORARY, {".firmware-", 6, ".part"}};
    struct Case {
        fs::path file;
        long age_seconds;
        bool removed;
    };
    fs::create_directories(dir / "esp32s3" / "deeper");
    const Case cases[] = {
        {dir / ".kv-Ab3dEf9h.tmp", 3600, true},
        {dir / "esp32s3" / ".firmware-x1Y2z3.part", 3600, true},
        {dir / ".kv-Ab3dEf9i.tmp", 5, false},                  // being written now
        {dir / ".kv-mine.tmp", 3600, false},                   // not eight characters
        {dir / ".kv-Ab3d_f9h.tmp", 3600, false},               // not a letter or digit
        {dir / "kv-Ab3dEf9h.tmp", 3600, false},                // no leading dot
        {dir / ".kv-Ab3dEf9h.tmp.json", 3600, false},          // another suffix
        {dir / "Reef.json", 3600, false},
        {dir / ".firmware-x1Y2z3.bin", 3600, false},
        {dir / "esp32s3" / "deeper" / ".kv-Ab3dEf9h.tmp", 3600, false},  // two folders down
    };
    for (const Case& c : cases) {
        write_file(c.file, "content");
        age_by(c.file, c.age_seconds);
    }
    fs::create_symlink(dir / "Reef.json", dir / ".kv-LinkLink.tmp");
    age_by(dir / ".kv-LinkLink.tmp", 3600);

    std::vector<fs::path> removed = remove_stale_temporaries(dir.path(), kinds, std::chrono::minutes(10), true);
    std::vector<fs::path> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(c.file), !c.removed) << c.file;
        if (c.removed) expected.push_back(c.file);
    }
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(fs::is_symlink(dir / ".kv-LinkLink.tmp"));

    // Without subfolders only the folder itself is swept.
    write_file(dir / "esp32s3" / ".kv-Ab3dEf9h.tmp", "content");
    age_by(dir / "esp32s3" / ".kv-Ab3dEf9h.tmp", 3600);
    EXPECT_TRUE(remove_stale_temporaries(dir.path(), kinds, std::chrono::minutes(10), false).empty());
    EXPECT_TRUE(remove_stale_temporaries(dir / "missing", kinds, std::chrono::minutes(10), true).empty());
}

}  // namespace
}  // namespace korvelt
