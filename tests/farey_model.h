// SPDX-License-Identifier: MIT
// An independent model of what the listing must give, for the tests: the
// reduced fractions p/q with 0 < p <= q <= n, compared exactly by
// cross-multiplication rather than through floating point.
#pragma once

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace farey_model {

inline std::string Text(int p, int q)
{
    return "(" + std::to_string(p) + "/" + std::to_string(q) + ")";
}

// The fraction texts in rising order of value, 0/1 left out.
inline std::vector<std::string> Ordered(int n)
{
    struct Rational {
        int p, q;
    };
    std::vector<Rational> reduced;
    for (int q = 1; q <= n; ++q) {
        for (int p = 1; p <= q; ++p) {
            if (std::gcd(p, q) == 1)
                reduced.push_back({p, q});
        }
    }
    std::sort(reduced.begin(), reduced.end(),
              [](const Rational& a, const Rational& b) { return a.p * b.q < b.p * a.q; });
    std::vector<std::string> texts;
    for (const Rational& r : reduced)
        texts.push_back(Text(r.p, r.q));
    return texts;
}

// The rows by numerator: 0/1, the unit fractions, then for each numerator
// k = 2 .. n its reduced fractions k/q, q > k, by rising q; each fraction
// followed by three blanks.
inline std::vector<std::string> Rows(int n)
{
    std::vector<std::string> rows{"(0/1)   "};
    for (int k = 1; k <= std::max(n, 1); ++k) {
        std::string row;
        for (int q = (k == 1 ? 1 : k + 1); q <= n; ++q) {
            if (std::gcd(k, q) == 1)
                row += Text(k, q) + "   ";
        }
        rows.push_back(row);
    }
    return rows;
}

// What the window's rows memo holds after a click with n: each row and a
// line break.
inline std::string RowsText(int n)
{
    std::string text;
    for (const std::string& row : Rows(n))
        text += row + "\n";
    return text;
}

// What one accepted click with n appends to the magnitude line.
inline std::string MagnitudeLine(int n)
{
    std::string line;
    for (const std::string& text : Ordered(n))
        line += "  " + text;
    return line;
}

} // namespace farey_model
