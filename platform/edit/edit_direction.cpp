// SPDX-License-Identifier: MIT
#include "platform/edit/edit_direction.h"

#include <algorithm>

namespace platform {
namespace {

bool NeedsBidi(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR: case QChar::DirAL: case QChar::DirAN:
    case QChar::DirLRE: case QChar::DirLRO: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirPDF:
    case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// Of the characters [from, to) of text, clamped, those that need the
// algorithm, a pair of surrogates counted when both halves are inside.
int CountIn(const QString& text, int from, int to)
{
    from = std::max(from, 0);
    to = std::min<int>(to, static_cast<int>(text.size()));
    int count = 0;
    const char16_t* const data = QStringView(text).utf16();
    for (int i = from; i < to; ++i) {
        // Nothing before the Hebrew block needs the algorithm: a long text
        // of digits, blanks and Latin letters is passed over at the pace of
        // a search.
        i = static_cast<int>(std::find_if(data + i, data + to, [](char16_t u) { return u >= 0x0590; }) - data);
        if (i == to)
            break;
        const QChar c(data[i]);
        if (c.isHighSurrogate() && i + 1 < to && QChar(data[i + 1]).isLowSurrogate()) {
            count += NeedsBidi(QChar::surrogateToUcs4(c, QChar(data[i + 1])));
            ++i;
        } else if (!c.isSurrogate()) {
            count += NeedsBidi(c.unicode());
        }
    }
    return count;
}

} // namespace

void TextDirection::Reset(const QString& text)
{
    bidi_ = CountIn(text, 0, static_cast<int>(text.size()));
    rightToLeft_.reset();
}

// Counted one character wider on either side, before and after alike, so
// that a pair of surrogates an edit splits or joins at its edge counts the
// same way both times.
void TextDirection::Replacing(const QString& text, int at, int removed)
{
    bidi_ -= CountIn(text, at - 1, at + removed + 1);
}

void TextDirection::Replaced(const QString& text, int at, int inserted)
{
    bidi_ += CountIn(text, at - 1, at + inserted + 1);
    rightToLeft_.reset();
}

bool TextDirection::RightToLeft(const QString& text) const
{
    // Right to left needs a right-to-left letter; a text that holds one is
    // laid out whole, so reading it through costs no more than that.
    if (!NeedsBidi())
        return false;
    if (!rightToLeft_)
        rightToLeft_ = text.isRightToLeft();
    return *rightToLeft_;
}

} // namespace platform
