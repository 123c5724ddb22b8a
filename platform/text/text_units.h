// SPDX-License-Identifier: MIT
// The units a screen reader walks a memo's text by: characters, words,
// lines and the whole text. The units of each kind follow one another
// without gap or overlap:
// - a character is one character;
// - a word is a run of non-blank characters; its unit runs from its start
//   to the start of the next word, so it takes the blanks (spaces, tabs,
//   line breaks) after it, as a word does for screen readers (AT-SPI's
//   "word start" boundary). Blanks before the first word are a unit of
//   their own;
// - a line runs to and includes its line break; the text after the last
//   line break is one more line, empty when the text ends with a break. The
//   memos hold no sentence punctuation and never wrap, so sentences and
//   paragraphs are lines too;
// - the whole text is one unit.
// A screen reader reads a line as one utterance, so a memo gives it lines
// no longer than its view where it reads: display lines (below), as a soft
// wrap would lay the line out, and coarser pieces far from the view (reader
// lines, below). Only screen readers see them; the screen, the keys, the
// selection and Copy keep the memo's own lines.
// Every answer reads only the units it returns and their edges, never the
// text from its start: a word at the end of a 16 MiB line costs a word.
// The memos' text is 8-bit; the input box's is UTF-16, and is walked by the
// same rules, one UTF-16 unit a character, as Qt counts its offsets.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

// What separates words, for the keys and the mouse as for screen readers.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

enum class TextUnit { Character, Word, Line, Whole };

struct TextSpan {
    std::size_t start;
    std::size_t end; // one past the last character

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The unit that holds offset; at the end of the text the last unit, except
// for characters, where it is the empty span at the end. An offset past the
// end has no unit.
std::optional<TextSpan> UnitAt(std::string_view text, std::size_t offset, TextUnit unit);
std::optional<TextSpan> UnitAt(std::u16string_view text, std::size_t offset, TextUnit unit);
// The unit just before / just after the one UnitAt gives, if there is one.
std::optional<TextSpan> UnitBefore(std::string_view text, std::size_t offset, TextUnit unit);
std::optional<TextSpan> UnitBefore(std::u16string_view text, std::size_t offset, TextUnit unit);
std::optional<TextSpan> UnitAfter(std::string_view text, std::size_t offset, TextUnit unit);
std::optional<TextSpan> UnitAfter(std::u16string_view text, std::size_t offset, TextUnit unit);

// Display lines. A line (its characters, without its break) is cut into
// display lines that fit `room` pixels, each character `advance(c)` wide:
// - a display line breaks after blanks, which hang at its end, as a soft
//   wrap breaks: it takes whole words and the blanks after them for as long
//   as its words still fit;
// - a word wider than the room alone is cut where the room ends (after at
//   least one character);
// - so that a display line can be found without reading the line from its
//   start, the line is also cut at anchors: its start, and the first word
//   start in each stretch of DisplayAnchorSpacing characters from a
//   multiple of it (or the multiple itself when no word starts there). A
//   display line never crosses an anchor, so finding one reads at most two
//   stretches.
// The line break belongs to the line's last display line.
using CharAdvance = std::function<double(char)>;
constexpr std::size_t DisplayAnchorSpacing = 4096;
// The display line that holds column of line (at the line's end, its last
// display line), as columns of the line.
TextSpan DisplayLineOf(std::string_view line, std::size_t column, const CharAdvance& advance, double room);

// Reader lines: the lines a screen reader gets of a memo. A screen reader
// may ask for every line of a text whose lines share a row on screen (Orca's
// flat review does, one request after another), so a line of 16 MiB cut into
// display lines all along would keep it busy for minutes. So a line is read
// in display lines only where a person reads it, and in a few coarse pieces
// elsewhere:
// - near: the display lines that hold a column the view shows (the same
//   columns on every line, as the view scrolls them all) or the caret, and
//   the display line on either side of those, which may show beside the
//   view's edge;
// - the rest of the line falls into gaps between those, and before and
//   after them. A gap is cut at piece anchors: the first word start in each
//   stretch of ReaderPieceSpacing characters from a multiple of it (or the
//   multiple itself when no word starts there). Of the anchors inside a gap,
//   counted 0, 1, 2, ... from its nearer end's first (or last) anchor, those
//   one less than a power of two cut it (0, 1, 3, 7, ...), so that its
//   pieces double in size from each end towards its middle: a gap of n
//   stretches is some 2 log2 n pieces, and the pieces beside what is read
//   are small.
// Every offset, character box and event keeps its meaning: only the line
// units screen readers are given change with the view.
constexpr std::size_t ReaderPieceSpacing = 1024;
struct ReadColumns {
    std::size_t firstInView;          // the columns the view shows, from first
    std::size_t lastInView;           // to last (either may be past the line)
    std::optional<std::size_t> caret; // the caret's column, on the caret's line
};
// The reader line that holds column of line (at the line's end, the last), as
// columns of the line.
TextSpan ReaderLineOf(std::string_view line, std::size_t column, const CharAdvance& advance, double room,
                      const ReadColumns& read);

// Line units with the lines cut into reader lines: readerLine(at) is the
// reader line (with its break) that holds the character at `at`, inside the
// text. The other units and the rules at the text's ends are UnitAt's.
using ReaderLineFinder = std::function<TextSpan(std::size_t at)>;
std::optional<TextSpan> ReaderLineAt(std::string_view text, std::size_t offset,
                                     const ReaderLineFinder& readerLine);
std::optional<TextSpan> ReaderLineBefore(std::string_view text, std::size_t offset,
                                         const ReaderLineFinder& readerLine);
std::optional<TextSpan> ReaderLineAfter(std::string_view text, std::size_t offset,
                                        const ReaderLineFinder& readerLine);

} // namespace platform
