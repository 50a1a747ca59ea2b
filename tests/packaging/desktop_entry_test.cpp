// The desktop entry, its icons and the AppStream metainfo pass the
// validators a desktop and a software centre use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packaging/packaging_support.h"
#include "support/binary_runner.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

TEST(DesktopEntry, PassesDesktopFileValidate)
{
    const Result check = RunCommand("desktop-file-validate " + Quote((SourceDir() / "packaging" / "velmora.desktop").string()));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out + check.err, "");
}

// The one warning left: AppStream wants a reverse-DNS id, and the project
// has no domain of its own to build one from.
TEST(DesktopEntry, MetainfoValidatesButForTheComponentId)
{
    const fs::path metainfo = BuildDir() / "packaging" / "velmora.metainfo.xml";
    const Result check = RunCommand("appstreamcli validate --no-net --pedantic --no-color " + Quote(metainfo.string()));
    std::vector<std::string> findings;
    for (const std::string& line : Lines(check.out))
        if (line.size() > 2 && line[1] == ':' && std::string("EWIP").find(line[0]) != std::string::npos)
            findings.push_back(line);
    EXPECT_EQ(findings, std::vector<std::string>{"W: velmora:3: cid-desktopapp-is-not-rdns velmora"}) << check.out;

    const std::string xml = ReadAll(metainfo);
    EXPECT_NE(xml.find("<release version=\"" + ProjectVersion() + "\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">velmora.desktop</launchable>"), std::string::npos);
}

TEST(DesktopEntry, IconsAreSquarePngsOfEachSize)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = BuildDir() / "packaging" / "icons" / square / "apps" / "velmora.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
}
