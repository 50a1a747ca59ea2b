/*
 * Checks the test-support helpers themselves: where scratch directories land under TMPDIR, and
 * that they vanish even with locked folders inside. It also checks that a failed creation names
 * the path and that the file helpers round-trip bytes. It checks too that device roots nest and
 * restore, and that the little-endian writers and reader agree. TmpDirSetting changes the
 * process-wide environment for one scope and puts the earlier value back afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/handheld/device_files.h"
#include "support/little_endian.h"
#include "support/scratch_device_root.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Sets TMPDIR (or unsets it for nullopt) for the object's lifetime.
class TmpDirSetting {
public:
    explicit TmpDirSetting(const std::optional<std::string>& value)
    {
        // The value is copied before any change, so the destructor can restore it exactly, or
        // unset the variable if there was none.
        if (const char* old = std::getenv("TMPDIR"))
            saved_ = old;
        if (value)
            setenv("TMPDIR", value->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    ~TmpDirSetting()
    {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    // nullopt means TMPDIR was unset at construction.
    std::optional<std::string> saved_;
};

} // namespace

TEST(ScratchDir, LivesUnderTmpdirOrElseTmp)
{
    // It is made before any TMPDIR change, so it is a real parent for the set case, and it is
    // removed only after all cases.
    const ScratchDir base("base");
    struct Case {
        const char* what;
        std::optional<std::string> tmpdir;
        fs::path parent;
    };
    // An empty TMPDIR must fall back to /tmp just as an unset one does.
    const Case cases[] = {
        {"TMPDIR set", base.path().string(), base.path()},
        {"TMPDIR empty", std::string(), "/tmp"},
        {"TMPDIR unset", std::nullopt, "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // It is restored at the end of each pass, after dir, which is declared later and so is
        // destroyed first.
        const TmpDirSetting setting(c.tmpdir);
        const ScratchDir dir("where");
        EXPECT_EQ(dir.path().parent_path(), c.parent);
        // rfind from position 0 can only match at the start, so this checks that the name begins
        // with the prefix.
        EXPECT_EQ(dir.path().filename().string().rfind("velmora-where-", 0), 0u) << dir.path();
        EXPECT_TRUE(fs::is_directory(dir.path()));
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(ScratchDir, GoesAwayWithLockedFoldersInside)
{
    fs::path kept;
    {
        const ScratchDir dir("locked");
        kept = dir.path();
        fs::create_directories(dir.path() / "a" / "b");
        WriteBytes(dir.path() / "a" / "b" / "file", {1, 2, 3});
        // With mode 0 on both levels, the outer folder cannot be entered and the inner cannot be
        // listed. Removal works only if rights are restored from the top down.
        ASSERT_EQ(chmod((dir.path() / "a" / "b").c_str(), 0), 0);
        ASSERT_EQ(chmod((dir.path() / "a").c_str(), 0), 0);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchDir, UnusableTmpdirThrowsWithThePlace)
{
    // mkdtemp fails under a parent that does not exist, and the message must carry the whole
    // pattern.
    const TmpDirSetting setting(std::string("/nonexistent/velmora"));
    try {
        const ScratchDir dir;
        ADD_FAILURE() << "made " << dir.path();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/velmora/velmora-test-"), std::string::npos) << e.what();
    }
}

TEST(ScratchDir, FilesReadBackAsWritten)
{
    const ScratchDir dir;
    const std::vector<uint8_t> bytes = {0, 0xFF, 0x0A, 0x0D, 0};
    WriteBytes(dir.path() / "bytes", bytes);
    EXPECT_EQ(ReadBytes(dir.path() / "bytes"), bytes);
    // dir / name gives a std::string, which converts to the path that WriteAll takes.
    WriteAll(dir / "text", std::string("two\nlines\n"));
    EXPECT_EQ(ReadAll(dir / "text"), "two\nlines\n");
    EXPECT_TRUE(ReadBytes(dir.path() / "missing").empty());
    // Reading a directory gives an empty string, not an exception.
    EXPECT_EQ(ReadAll(dir.path()), "");
}

TEST(ScratchDeviceRoot, DevicePathsLandInItsDataFolderUntilItGoes)
{
    const std::string before = DeviceRoot();
    fs::path outerRoot;
    {
        const ScratchDeviceRoot outer;
        outerRoot = outer.path();
        EXPECT_EQ(DeviceRoot(), outer.path().string());
        // DataPath("") names the data folder itself, which must start out empty.
        EXPECT_TRUE(fs::is_empty(outer.DataPath("")));
        outer.WriteData("floor.raw", {7, 8});
        EXPECT_EQ(ScratchDeviceRoot::DevicePath("floor.raw"), "\\My Documents\\Data\\floor.raw");
        EXPECT_EQ(fs::path(HostPathFor(ScratchDeviceRoot::DevicePath("floor.raw"))), outer.DataPath("floor.raw"));
        EXPECT_EQ(ReadBytes(HostPathFor("\\My Documents\\Data\\floor.raw")), (std::vector<uint8_t>{7, 8}));
        {
            // A nested root takes over, and on leaving scope it hands back to the outer root, not
            // to the one before the test.
            const ScratchDeviceRoot inner;
            EXPECT_EQ(DeviceRoot(), inner.path().string());
            EXPECT_NE(inner.path(), outer.path());
        }
        EXPECT_EQ(DeviceRoot(), outer.path().string());
    }
    EXPECT_EQ(DeviceRoot(), before);
    EXPECT_FALSE(fs::exists(outerRoot));
}

TEST(LittleEndian, WritersAndReaderAgree)
{
    std::vector<uint8_t> bytes;
    AppendLe16(bytes, 0x1234);
    AppendLe32(bytes, 0xA1B2C3D4);
    // Only 0x2345 is kept, written as 45 23.
    AppendLe16(bytes, 0x12345);  // only the low 16 bits
    std::string text;
    AppendLe16(text, 0x1234);
    AppendLe32(text, 0xA1B2C3D4);
    AppendLe16(text, 0x12345);
    const std::vector<uint8_t> expected = {0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x45, 0x23};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), expected);

    EXPECT_EQ(ReadLe16(bytes, 0), 0x1234);
    EXPECT_EQ(ReadLe(bytes, 2, 4), 0xA1B2C3D4u);
    // Three bytes from offset 3 are C3 B2 A1, read back as 0xA1B2C3.
    EXPECT_EQ(ReadLe(bytes, 3, 3), 0xA1B2C3u);
    PutLe16(bytes, 6, 0xBEEF);
    EXPECT_EQ(ReadLe16(bytes, 6), 0xBEEF);
    // Offset 7 plus one is index 8, past the eight-byte vector, so at() throws.
    EXPECT_THROW(ReadLe(bytes, 7, 2), std::out_of_range);
    EXPECT_THROW(PutLe16(bytes, 7, 0), std::out_of_range);
}
