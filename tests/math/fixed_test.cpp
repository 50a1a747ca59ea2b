#include <gtest/gtest.h>

#include "math/fixed.h"

TEST(FixMul, Placeholder) { EXPECT_EQ(FixMul(65536, 65536), 65536); }
