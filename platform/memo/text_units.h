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
// Every answer reads only the units it returns and their edges, never the
// text from its start: a word at the end of a 16 MiB line costs a word.
// The memos' text is 8-bit; the input box's is UTF-16, and is walked by the
// same rules, one UTF-16 unit a character, as Qt counts its offsets.
#pragma once

#include <cstddef>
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

} // namespace platform
