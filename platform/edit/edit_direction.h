// SPDX-License-Identifier: MIT
// Which way a text runs, as a line edit reads it, kept up to date edit by
// edit at the cost of the edit alone: a text of megabytes with no letter
// in it (digits and blanks, the program's own) is never read through
// again for a key typed at its end.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

class TextDirection {
public:
    // For a text taken whole.
    void Reset(const QString& text);
    // Before and after the characters [at, at + removed) of text give way
    // to `inserted` characters: Replacing with the text as it stands,
    // Replaced with the text as it has become.
    void Replacing(const QString& text, int at, int removed);
    void Replaced(const QString& text, int at, int inserted);

    // Whether the text holds characters that the bidirectional algorithm
    // reorders or that steer it (right-to-left letters, Arabic digits,
    // embeddings, overrides, isolates): without them it runs left to right
    // in logical order, and any stretch of it can be laid out on its own.
    bool NeedsBidi() const { return bidi_ > 0; }
    // Whether its first strong character outside isolates is a
    // right-to-left one, as QString::isRightToLeft reads it.
    bool RightToLeft(const QString& text) const;

private:
    // Characters that need the algorithm, counted by code point.
    int bidi_ = 0;
    mutable std::optional<bool> rightToLeft_;
};

} // namespace platform
