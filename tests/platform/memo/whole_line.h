// SPDX-License-Identifier: MIT
// Where a memo's characters must stand, worked out apart from the memo: the
// font the tests give it, the room it leaves between its view's edges and
// the text, and the x of every column from one layout of the whole line.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <string>
#include <vector>

namespace whole_line {

inline constexpr double LeftMargin = 3;
inline constexpr double TopMargin = 1;

inline QFont MemoFont()
{
    QFont font(QStringLiteral("Carlito"));
    font.setPixelSize(11);
    return font;
}

inline int LineHeight() { return static_cast<int>(std::ceil(QFontMetricsF(MemoFont()).height())); }

// The x at which each column of the line starts, and its end, in the memo's
// font without kerning.
inline std::vector<double> ColumnXs(const std::string& line)
{
    QFont font = MemoFont();
    font.setKerning(false);
    QTextLayout layout(QString::fromStdString(line), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    std::vector<double> xs;
    for (std::size_t column = 0; column <= line.size(); ++column)
        xs.push_back(layout.lineAt(0).cursorToX(static_cast<int>(column)));
    return xs;
}

} // namespace whole_line
