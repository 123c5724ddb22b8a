// SPDX-License-Identifier: MIT
// The listing done the straightforward way, for the tests to hold the
// program's listing against: every candidate tested against every value
// recorded so far, then an exchange sort of adjacent entries, on tables of
// its own that, like the program's, keep what earlier listings left.
#pragma once

#include <string>
#include <vector>

namespace reference {

struct Listing {
    std::vector<std::string> rows;
    int count = 0;
    std::vector<std::string> ordered;
    std::vector<double> values; // the table's first `count` entries after the listing
    std::vector<std::string> texts;
};

class StraightforwardListing {
public:
    Listing List(int n)
    {
        Listing out;
        int count = 0;
        out.rows.push_back("(0/1)   ");
        std::string row;
        for (int k = 1; k <= n; ++k) {
            row += Text(1, k) + "   ";
            Record(count++, 1, k);
        }
        out.rows.push_back(row);
        for (int numerator = 2; numerator <= n; ++numerator) {
            row.clear();
            for (int denominator = numerator + 1; denominator <= n; ++denominator) {
                if (AlreadyFound(numerator, denominator, count))
                    continue;
                row += Text(numerator, denominator) + "   ";
                Record(count++, numerator, denominator);
            }
            out.rows.push_back(row);
        }
        out.count = count;
        for (int pass = 0; pass < count; ++pass) {
            for (int j = 1; j < count - pass; ++j) {
                if (!(values_[j] >= values_[j - 1])) {
                    std::swap(values_[j], values_[j - 1]);
                    std::swap(texts_[j], texts_[j - 1]);
                }
            }
        }
        out.ordered.assign(texts_.begin(), texts_.begin() + count);
        out.values.assign(values_.begin(), values_.begin() + count);
        out.texts = out.ordered;
        return out;
    }

private:
    static std::string Text(int n, int d) { return "(" + std::to_string(n) + "/" + std::to_string(d) + ")"; }

    bool AlreadyFound(int n, int d, int count) const
    {
        const double value = static_cast<double>(n) / static_cast<double>(d);
        for (int i = 0; i < count; ++i) {
            if (values_[i] == value)
                return true;
        }
        return false;
    }

    void Record(int i, int n, int d)
    {
        values_[i] = static_cast<double>(n) / static_cast<double>(d);
        texts_[i] = Text(n, d);
    }

    std::vector<double> values_ = std::vector<double>(5001, 0.0);
    std::vector<std::string> texts_ = std::vector<std::string>(5001);
};

} // namespace reference
