/*
 * Checks the helpers that read an XM module's header. TinyXm builds a small module. IsXmHeader
 * accepts data only when the header it declares fits in it. XmDeclaredBytes adds up the sizes the
 * module's own fields give: more than the data length when the data is cut short, and 0 without a
 * whole or accepted header.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/media/module_header.h"
#include "support/platform_fixtures.h"

TEST(ModuleHeader, ChecksIdMarkerAndHeaderSize)
{
    std::vector<uint8_t> good = TinyXm(2);
    EXPECT_TRUE(IsXmHeader(good.data(), good.size()));
    EXPECT_FALSE(IsXmHeader(nullptr, 0));
    EXPECT_FALSE(IsXmHeader(good.data(), 63));
    // The header size read at offset 60 is 276, so 60 + 275 bytes is one short and 60 + 276 is
    // exactly enough.
    EXPECT_FALSE(IsXmHeader(good.data(), 60 + 275)) << "header size 276 does not fit";
    EXPECT_TRUE(IsXmHeader(good.data(), 60 + 276));
    std::vector<uint8_t> hugeHeader = good;
    hugeHeader[63] = 0xFF;
    EXPECT_FALSE(IsXmHeader(hugeHeader.data(), hugeHeader.size()));
}

TEST(ModuleHeader, DeclaredBytesFollowTheModulesOwnSizes)
{
    const std::vector<uint8_t> module = TinyXm(2);
    EXPECT_EQ(XmDeclaredBytes(module.data(), module.size()), module.size());
    std::vector<uint8_t> longer = module;
    longer.resize(module.size() + 500, 0xEE);
    EXPECT_EQ(XmDeclaredBytes(longer.data(), longer.size()), module.size()) << "bytes after the samples do not count";
    // Every cut after the header is noticed, in the patterns, the instrument or the sample data.
    for (size_t cut = 60 + 276; cut < module.size(); ++cut)
        ASSERT_GT(XmDeclaredBytes(module.data(), cut), cut) << cut;
    std::vector<uint8_t> otherVersion = module;
    // Byte 58 lies in the version field; with another version the module is not sized at all.
    otherVersion[58] = 0x03;
    EXPECT_EQ(XmDeclaredBytes(otherVersion.data(), otherVersion.size()), 0u);
    EXPECT_EQ(XmDeclaredBytes(module.data(), 100), 0u) << "no whole header";
}
