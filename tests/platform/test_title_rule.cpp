// SPDX-License-Identifier: MIT
#include "platform/title_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class TitleRule : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(TitleRule, FromProgramFileName)
{
    EXPECT_EQ(platform::TitleFromProgramPath(GetParam().first), GetParam().second);
}

// The name after the last slash is cut at its first dot, its first character is kept and the rest
// is lowered: "MyProg.tar.gz" gives "MyProg", then "Myprog". A name that starts with a dot, or an
// empty one, gives an empty title.
INSTANTIATE_TEST_SUITE_P(
    Names, TitleRule,
    ::testing::Values(std::pair{"/usr/bin/Ordanex", "Ordanex"},
                      std::pair{"/opt/ORDANEX.bin", "Ordanex"},
                      std::pair{"ordanex", "ordanex"},
                      std::pair{"/home/a.b/build/MyProg.tar.gz", "Myprog"},
                      std::pair{"/tmp/Ärger", "\xc3\x84rger"}, // only ASCII changes case
                      std::pair{"/usr/bin/.hidden", ""}, std::pair{"", ""},
                      std::pair{"X", "X"}, std::pair{"/dir/", ""}));

} // namespace
