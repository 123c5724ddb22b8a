// SPDX-License-Identifier: MIT
#include "platform/memo/memo_layout.h"

#include "platform/memo/latin1.h"

#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr std::size_t Chunk = LineLayoutIndex::ChunkSize;

QFont WithoutKerning(QFont font)
{
    font.setKerning(false);
    return font;
}

// Kept chunks, each with its glyphs (a few kilobytes): a key per line and
// chunk; past this many, all are dropped (a view shows a few dozen).
constexpr std::size_t MostShapedChunks = 1024;
// Chunks a new text no longer holds, kept by their characters for a text
// that holds them again (a click for N = 100 after one for N = 1 shows the
// rows the click before showed); past this many, all are dropped.
constexpr std::size_t MostRetiredChunks = 256;

std::uint64_t ChunkKey(int line, std::size_t chunk)
{
    return (std::uint64_t(static_cast<std::uint32_t>(line)) << 32) | std::uint32_t(chunk);
}

} // namespace

MemoLayout::MemoLayout(const QFont& font)
    : font_(WithoutKerning(font)),
      metrics_(font_),
      index_([this](std::string_view run) { return Width(run); })
{
    advances_.fill(UnknownAdvance);
}

MemoLayout::~MemoLayout() = default;

void MemoLayout::SetFont(const QFont& font)
{
    font_ = WithoutKerning(font);
    metrics_ = QFontMetricsF(font_);
    advances_.fill(UnknownAdvance);
    DropShapedText();
}

void MemoLayout::Rebuild(std::string_view text)
{
    text_ = text;
    index_.Rebuild(text);
    // A chunk is shaped from its characters and the font alone.
    for (auto kept = shaped_.begin(); kept != shaped_.end();) {
        const int line = static_cast<int>(kept->first >> 32);
        const std::size_t chunk = static_cast<std::uint32_t>(kept->first);
        const bool same = line < LineCount() && chunk * ChunkSize <= LineLength(line) &&
                          kept->second->text() == QLatin1String(ChunkText(line, chunk));
        if (same) {
            ++kept;
            continue;
        }
        if (retired_.size() >= MostRetiredChunks)
            retired_.clear();
        retired_.emplace(kept->second->text().toLatin1().toStdString(), std::move(kept->second));
        kept = shaped_.erase(kept);
    }
}

void MemoLayout::Retarget(std::string_view sameText)
{
    text_ = sameText;
    index_.Retarget(sameText);
}

std::string_view MemoLayout::ChunkText(int line, std::size_t chunk) const
{
    const std::size_t length = LineLength(line);
    const std::size_t from = std::min(chunk * ChunkSize, length);
    return text_.substr(LineStart(line) + from, std::min(length, (chunk + 1) * ChunkSize) - from);
}

void MemoLayout::Extend(std::string_view text)
{
    // Only the last line grows: its unfinished chunk is shaped anew.
    const int last = LineCount() - 1;
    const std::size_t unfinished = LineLength(last) / ChunkSize;
    text_ = text;
    index_.Extend(text);
    shaped_.erase(ChunkKey(last, unfinished));
}

const QTextLayout& MemoLayout::ChunkLayout(int line, std::size_t chunk) const
{
    std::unique_ptr<QTextLayout>& kept = shaped_[ChunkKey(line, chunk)];
    if (!kept) {
        if (shaped_.size() > MostShapedChunks) {
            shaped_.clear();
            return ChunkLayout(line, chunk);
        }
        const auto retired = retired_.find(std::string(ChunkText(line, chunk)));
        if (retired != retired_.end()) {
            kept = std::move(retired->second);
            retired_.erase(retired);
        } else {
            kept = LayOut(line, chunk * ChunkSize, (chunk + 1) * ChunkSize).layout;
        }
    }
    return *kept;
}

void MemoLayout::DropShapedText() const
{
    shaped_.clear();
    retired_.clear();
}

double MemoLayout::ChunkX(int line, std::size_t chunk) const
{
    return index_.BoundaryBeforeColumn(line, chunk * ChunkSize).x;
}

std::size_t MemoLayout::ColumnOf(int line, std::size_t offset) const
{
    return std::min(offset - LineStart(line), LineLength(line));
}

int MemoLayout::LineHeight() const
{
    return std::max(1, static_cast<int>(std::ceil(metrics_.height())));
}

MemoLayout::Piece MemoLayout::LayOut(int line, std::size_t from, std::size_t to) const
{
    const std::size_t length = LineLength(line);
    const LineLayoutIndex::Boundary start = index_.BoundaryBeforeColumn(line, std::min(from, length));
    const std::size_t end = std::max(start.column, std::min(to, length));
    const std::string_view lineText =
        text_.substr(LineStart(line) + start.column, end - start.column);

    auto layout = std::make_unique<QTextLayout>(Latin1(lineText), font_);
    // Kept with its glyphs: a layout otherwise drops them at the end of
    // its layout and shapes its text again each time it is drawn.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine textLine = layout->createLine();
    if (textLine.isValid())
        textLine.setLineWidth(1e6);
    layout->endLayout();
    return {std::move(layout), start.column, start.x};
}

std::size_t MemoLayout::ChunkAtX(int line, double x) const
{
    return index_.BoundaryBeforeX(line, std::max(0.0, x)).column / ChunkSize;
}

double MemoLayout::XOfColumn(int line, std::size_t column) const
{
    // Unkerned, a column stands where the advances before it end: from the
    // chunk boundary before it, at most a chunk's characters to add.
    column = std::min(column, LineLength(line));
    const LineLayoutIndex::Boundary start = index_.BoundaryBeforeColumn(line, column);
    return start.x + Width(text_.substr(LineStart(line) + start.column, column - start.column));
}

std::size_t MemoLayout::ColumnAtX(int line, double x) const
{
    const LineLayoutIndex::Boundary start = index_.BoundaryBeforeX(line, std::max(0.0, x));
    const Piece piece = LayOut(line, start.column, start.column + 2 * Chunk);
    const int column =
        piece.layout->lineAt(0).xToCursor(x - piece.x, QTextLine::CursorBetweenCharacters);
    return std::min(piece.column + static_cast<std::size_t>(std::max(0, column)), LineLength(line));
}

double MemoLayout::Width(std::string_view run) const
{
    // Four sums side by side: each addition waits for the one before it in
    // its own sum only. (Their order does not matter to a few pixels' worth
    // of rounding.)
    double sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= run.size(); i += 4)
        for (std::size_t k = 0; k < 4; ++k)
            sums[k] += Advance(run[i + k]);
    for (; i < run.size(); ++i)
        sums[0] += Advance(run[i]);
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

double MemoLayout::MeasureAdvance(char c) const
{
    // Measured on first use: asking for every character up front would load
    // fallback fonts for characters this text never holds.
    double& advance = advances_[static_cast<unsigned char>(c)];
    advance = metrics_.horizontalAdvance(QChar(static_cast<unsigned char>(c)));
    return advance;
}

} // namespace platform
