// The README's key table is the controls' table (base/player_controls.h),
// row for row, so a new control cannot be left out of it. (--help, the
// manual page and the page are made from the table itself.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packaging/packaging_support.h"
#include "platform/base/player_controls.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace {

// The rows of the table under "| key | does |", as "label | help".
std::vector<std::string> ReadmeKeyRows()
{
    std::vector<std::string> rows;
    bool inTable = false;
    for (const std::string& line : Lines(ReadAll(SourceDir() / "README.md"))) {
        if (line == "| key | does |") {
            inTable = true;
            continue;
        }
        if (!inTable || line == "|---|---|")
            continue;
        if (line.rfind("| ", 0) != 0)
            break;
        rows.push_back(line.substr(2, line.size() - 4));
    }
    return rows;
}

} // namespace

TEST(DocumentedKeys, ReadmeTableIsTheControlsTable)
{
    std::vector<std::string> expected;
    for (const PlayerControl& control : PlayerControls())
        expected.push_back(control.label + " | " + control.help);
    EXPECT_EQ(ReadmeKeyRows(), expected);
}
