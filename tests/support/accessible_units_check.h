// SPDX-License-Identifier: MIT
// For the tests of what screen readers get by unit: the answer of an
// accessible text interface and the one the plain reading of the units
// (text_units_model.h) expects, as one printable string each, and the unit
// each of Qt's boundaries stands for.
#pragma once

#include "tests/support/text_units_model.h"

#include <QAccessible>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <string>

namespace accessible_units_check {

inline QString Answer(const QString& text, int start, int end)
{
    return QStringLiteral("\"%1\" [%2, %3)").arg(text).arg(start).arg(end);
}

// What a screen reader must get for a unit: its text and where it starts and
// ends, or an empty text at -1, -1 when there is none.
inline QString Expect(const std::string& text, std::optional<platform::TextSpan> span)
{
    if (!span)
        return Answer(QString(), -1, -1);
    return Answer(QString::fromStdString(text.substr(span->start, span->end - span->start)),
                  static_cast<int>(span->start), static_cast<int>(span->end));
}

inline const QList<QPair<QAccessible::TextBoundaryType, platform::TextUnit>>& Boundaries()
{
    using platform::TextUnit;
    static const QList<QPair<QAccessible::TextBoundaryType, TextUnit>> boundaries = {
        {QAccessible::CharBoundary, TextUnit::Character},
        {QAccessible::WordBoundary, TextUnit::Word},
        {QAccessible::SentenceBoundary, TextUnit::Line},
        {QAccessible::ParagraphBoundary, TextUnit::Line},
        {QAccessible::LineBoundary, TextUnit::Line},
        {QAccessible::NoBoundary, TextUnit::Whole}};
    return boundaries;
}

} // namespace accessible_units_check
