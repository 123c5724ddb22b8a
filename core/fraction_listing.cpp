// SPDX-License-Identifier: MIT
#include "core/fraction_listing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace ordanex {

double FoundValues[FoundCapacity];
std::string FoundTexts[FoundCapacity];

namespace {

// Every value, recorded or tested, is computed the same way so that equal
// fractions give bit-identical doubles.
double FractionValue(int numerator, int denominator)
{
    // Rounded to a 64-bit double here, on every target: where doubles are
    // worked out in the x87's 80-bit registers (i386), the quotient would
    // otherwise keep its extra bits and be compared with the stored,
    // rounded values, so that 2/6 would not equal 1/3. A store to memory
    // rounds it; volatile keeps the compiler from skipping the store.
    volatile double value = static_cast<double>(numerator) / static_cast<double>(denominator);
    return value;
}

constexpr std::string_view EntrySeparator = "   ";

// The two halves of every fraction text a listing writes, worked out by the
// compiler: "(n/" for each numerator and "d)" with a row's blanks after it
// for each denominator, each padded to eight bytes so that it is copied whole.
struct Half {
    char text[8];
    std::size_t length;
};
enum class HalfOf { Numerator, Denominator };
constexpr auto HalvesOf(HalfOf which)
{
    const bool numerator = which == HalfOf::Numerator;
    std::array<Half, MaxDenominator + 1> table{};
    for (int value = 0; value <= MaxDenominator; ++value) {
        Half& half = table[value];
        if (numerator)
            half.text[half.length++] = '(';
        const char digits[3] = {char('0' + value / 100), char('0' + value / 10 % 10),
                                char('0' + value % 10)};
        const int first = value >= 100 ? 0 : value >= 10 ? 1 : 2;
        for (int i = first; i < 3; ++i)
            half.text[half.length++] = digits[i];
        half.text[half.length++] = numerator ? '/' : ')';
        if (!numerator)
            for (const char blank : EntrySeparator)
                half.text[half.length++] = blank;
    }
    return table;
}
constexpr auto NumeratorHalves = HalvesOf(HalfOf::Numerator);
constexpr auto DenominatorHalves = HalvesOf(HalfOf::Denominator);

// Puts "(n/d)" at out, for n and d from 0 to MaxDenominator, with a row's
// blanks after it, and returns where the text ends (before the blanks). Both
// halves are copied whole, so out needs 16 bytes of room.
char* PutEntry(char* out, int numerator, int denominator)
{
    const Half& left = NumeratorHalves[numerator];
    const Half& right = DenominatorHalves[denominator];
    std::memcpy(out, left.text, sizeof left.text);
    std::memcpy(out + left.length, right.text, sizeof right.text);
    return out + left.length + right.length - EntrySeparator.size();
}

// Room for any row: fewer than MaxDenominator entries, none longer than
// "(99/100)" and its blanks, and 16 bytes for the last whole copy.
constexpr std::size_t RowCapacity = MaxDenominator * (8 + EntrySeparator.size()) + 16;

// Writes n/d into entry i of the found table.
void WriteEntry(int i, int numerator, int denominator)
{
    FoundValues[i] = FractionValue(numerator, denominator);
    char text[16];
    const std::size_t length = static_cast<std::size_t>(PutEntry(text, numerator, denominator) - text);
    // Sized, then filled: a text this short lives inside the string, and
    // this skips the general replace that assignment goes through.
    std::string& entry = FoundTexts[i];
    entry.resize(length);
    std::memcpy(entry.data(), text, length);
}

// Coprime[n][d]: whether n and d have no common divisor above 1, for every
// numerator and denominator a listing meets; worked out by the compiler.
// (Euclid's algorithm by hand: the library's gcd takes more steps than
// Clang allows a constant expression.)
constexpr auto Coprime = [] {
    std::array<std::array<bool, MaxDenominator + 1>, MaxDenominator + 1> table{};
    for (int n = 0; n <= MaxDenominator; ++n) {
        for (int d = 0; d <= MaxDenominator; ++d) {
            int a = n, b = d;
            while (b != 0) {
                const int rest = a % b;
                a = b;
                b = rest;
            }
            table[n][d] = a == 1;
        }
    }
    return table;
}();

// Scratch space for the merge sort, allocated once like the table itself.
double ScratchValues[FoundCapacity];
std::string ScratchTexts[FoundCapacity];

// Merges the sorted runs [lo, mid) and [mid, hi) of src into dst. On equal
// values the left run goes first, which keeps the sort stable.
void MergeRuns(double* srcValues, std::string* srcTexts, double* dstValues,
               std::string* dstTexts, int lo, int mid, int hi)
{
    int left = lo;
    int right = mid;
    for (int out = lo; out < hi; ++out) {
        const bool takeRight =
            left == mid || (right < hi && srcValues[right] < srcValues[left]);
        const int from = takeRight ? right++ : left++;
        dstValues[out] = srcValues[from];
        dstTexts[out] = std::move(srcTexts[from]);
    }
}

} // namespace

int FoundCountFor(int n)
{
    if (n > MaxDenominator)
        throw std::out_of_range("n above MaxDenominator");
    int count = 0;
    for (int denominator = 1; denominator <= n; ++denominator)
        for (int numerator = 1; numerator <= denominator; ++numerator)
            count += Coprime[numerator][denominator] ? 1 : 0;
    return count;
}

bool FractionAlreadyFound(int numerator, int denominator, int count)
{
    const double value = FractionValue(numerator, denominator);
    for (int i = 0; i < count; ++i) {
        if (FoundValues[i] == value)
            return true;
    }
    return false;
}

void SortFoundByValue(int count)
{
    // A bottom-up merge sort between the table and the scratch space: the
    // same order as exchanging adjacent out-of-order entries until none are
    // left, in O(n log n) instead of O(n^2).
    double* srcValues = FoundValues;
    std::string* srcTexts = FoundTexts;
    double* dstValues = ScratchValues;
    std::string* dstTexts = ScratchTexts;
    for (int width = 1; width < count; width *= 2) {
        for (int lo = 0; lo < count; lo += 2 * width) {
            const int mid = std::min(lo + width, count);
            const int hi = std::min(lo + 2 * width, count);
            MergeRuns(srcValues, srcTexts, dstValues, dstTexts, lo, mid, hi);
        }
        std::swap(srcValues, dstValues);
        std::swap(srcTexts, dstTexts);
    }
    if (srcValues != FoundValues) {
        for (int i = 0; i < count; ++i) {
            FoundValues[i] = srcValues[i];
            FoundTexts[i] = std::move(srcTexts[i]);
        }
    }
}

void ListFractions(int n, ListingReceiver& receiver)
{
    if (n > MaxDenominator) {
        throw std::out_of_range("ListFractions: the largest denominator " + std::to_string(n) +
                                " is above " + std::to_string(MaxDenominator) +
                                " and would overflow the found table");
    }

    receiver.RowCompleted("(0/1)   ");

    // The unit fractions, then for each numerator its new fractions. A
    // candidate n/d has the value of a fraction met before exactly when it
    // is not in lowest terms: its reduced form has a smaller numerator, and
    // was met in an earlier row. (For denominators up to 100, equal doubles
    // are equal fractions, so this is the test against the recorded values.)
    char row[RowCapacity];
    char* end = row;
    for (int k = 1; k <= n; ++k)
        end = PutEntry(end, 1, k) + EntrySeparator.size();
    receiver.RowCompleted(std::string_view(row, static_cast<std::size_t>(end - row)));
    for (int numerator = 2; numerator <= n; ++numerator) {
        end = row;
        for (int denominator = numerator + 1; denominator <= n; ++denominator) {
            if (Coprime[numerator][denominator])
                end = PutEntry(end, numerator, denominator) + EntrySeparator.size();
        }
        receiver.RowCompleted(std::string_view(row, static_cast<std::size_t>(end - row)));
    }

    // The recorded fractions in rising order, each written into the table
    // once: the Farey sequence of order n after 0/1, from the next-term
    // recurrence (a/b, c/d are neighbours; the next is (kc - a)/(kd - b)
    // with k = (n + b) / d).
    int foundCount = 0;
    if (n >= 1) {
        int a = 0, b = 1, c = 1, d = n;
        WriteEntry(foundCount++, c, d);
        while (c != d) {
            const int k = (n + b) / d;
            const int nextC = k * c - a;
            const int nextD = k * d - b;
            a = c;
            b = d;
            c = nextC;
            d = nextD;
            WriteEntry(foundCount++, c, d);
        }
    }
    receiver.CountFound(foundCount);
    for (int i = 0; i < foundCount; ++i)
        receiver.OrderedText(FoundTexts[i]);
}

} // namespace ordanex
