// SPDX-License-Identifier: MIT
#include "platform/memo/line_layout_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::LineLayoutIndex;

namespace {

// Every character is as wide as its code's last digit plus one, so that a
// wrong chunk or a wrong offset shows in the widths; calls are counted.
struct CountingMeasure {
    std::size_t* measured;
    double operator()(std::string_view run) const
    {
        *measured += run.size();
        double width = 0;
        for (const char c : run)
            width += static_cast<unsigned char>(c) % 10 + 1;
        return width;
    }
};

double Width(std::string_view run)
{
    std::size_t ignored = 0;
    return CountingMeasure{&ignored}(run);
}

class LineLayoutIndexTest : public ::testing::Test {
protected:
    std::size_t measured = 0;
    LineLayoutIndex index{CountingMeasure{&measured}};
};

TEST_F(LineLayoutIndexTest, LinesAndTheirWidths)
{
    const std::string text = "(0/1)   \n(1/1)   (1/2)   \n\n";
    index.Rebuild(text);
    ASSERT_EQ(index.LineCount(), 4);
    EXPECT_EQ(index.LineStart(1), 9u);
    EXPECT_EQ(index.LineLength(1), 16u);
    EXPECT_EQ(index.LineLength(2), 0u);
    EXPECT_EQ(index.LineLength(3), 0u);
    EXPECT_EQ(index.LineWidth(1), Width("(1/1)   (1/2)   "));
    EXPECT_EQ(index.MaxWidth(), Width("(1/1)   (1/2)   "));
    EXPECT_EQ(index.LineOf(0), 0);
    EXPECT_EQ(index.LineOf(8), 0) << "a line break belongs to the line it ends";
    EXPECT_EQ(index.LineOf(9), 1);
    EXPECT_EQ(index.LineOf(text.size()), 3);
}

TEST_F(LineLayoutIndexTest, EmptyTextIsOneEmptyLine)
{
    index.Rebuild("");
    EXPECT_EQ(index.LineCount(), 1);
    EXPECT_EQ(index.LineLength(0), 0u);
    EXPECT_EQ(index.MaxWidth(), 0.0);
}

TEST_F(LineLayoutIndexTest, AppendingMeasuresOnlyTheNewCharacters)
{
    std::string text;
    std::size_t appended = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string entry = "  (" + std::to_string(i) + "/2001)";
        text += entry;
        appended += entry.size();
        index.Extend(text);
    }
    // Extending measures just the chunks that the new characters complete.
    EXPECT_LE(measured, appended);
    ASSERT_EQ(index.LineCount(), 1);
    EXPECT_EQ(index.LineWidth(0), Width(text));
    EXPECT_LE(measured, appended + LineLayoutIndex::ChunkSize);
}

TEST_F(LineLayoutIndexTest, ExtendingMatchesRebuildingAcrossLineBreaks)
{
    const std::string text = std::string(300, 'a') + "\n" + std::string(130, 'b') + "\nxyz";
    LineLayoutIndex rebuilt{CountingMeasure{&measured}};
    rebuilt.Rebuild(text);
    // The index refers to the text it was given, so grow one string.
    std::string growing;
    for (std::size_t cut : {1u, 127u, 128u, 129u, 300u, 301u, 302u, 431u, 432u, 435u}) {
        growing.append(text, growing.size(), cut - growing.size());
        index.Extend(growing);
    }
    ASSERT_EQ(index.LineCount(), rebuilt.LineCount());
    for (int line = 0; line < index.LineCount(); ++line) {
        EXPECT_EQ(index.LineStart(line), rebuilt.LineStart(line));
        EXPECT_EQ(index.LineLength(line), rebuilt.LineLength(line));
        EXPECT_EQ(index.LineWidth(line), rebuilt.LineWidth(line));
    }
}

TEST_F(LineLayoutIndexTest, BoundariesLieAtChunkStarts)
{
    std::string line;
    for (int i = 0; i < 1000; ++i)
        line += static_cast<char>('0' + i % 10);
    index.Rebuild(line);
    const std::size_t chunk = LineLayoutIndex::ChunkSize;

    for (std::size_t column : {std::size_t{0}, std::size_t{1}, chunk - 1, chunk, 3 * chunk + 5, std::size_t{999},
                               std::size_t{5000}}) {
        const LineLayoutIndex::Boundary b = index.BoundaryBeforeColumn(0, column);
        EXPECT_EQ(b.column % chunk, 0u);
        EXPECT_LE(b.column, column);
        EXPECT_LE(b.column, 1000u);
        EXPECT_EQ(b.x, Width(std::string_view(line).substr(0, b.column)));
    }
    for (double x : {0.0, 1.0, 700.0, 704.0, 705.0, 3000.0, 1e9}) {
        const LineLayoutIndex::Boundary b = index.BoundaryBeforeX(0, x);
        EXPECT_LE(b.x, x);
        EXPECT_EQ(b.x, Width(std::string_view(line).substr(0, b.column)));
        // The next boundary, if any, lies beyond x.
        if (b.column + chunk <= 1000) {
            EXPECT_GT(Width(std::string_view(line).substr(0, b.column + chunk)), x);
        }
    }
}

} // namespace
