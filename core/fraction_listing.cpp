#include "core/fraction_listing.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace ordanex {

double FoundValues[FoundCapacity];
std::string FoundTexts[FoundCapacity];

namespace {

// Every value, recorded or tested, is computed the same way so that equal
// fractions give bit-identical doubles.
double FractionValue(int numerator, int denominator)
{
    return static_cast<double>(numerator) / static_cast<double>(denominator);
}

constexpr std::string_view EntrySeparator = "   ";

// Records n/d at index `count`, appends it to the row and returns the new count.
int Record(int numerator, int denominator, int count, std::string& row)
{
    FoundValues[count] = FractionValue(numerator, denominator);
    FoundTexts[count] = FractionText(numerator, denominator);
    row += FoundTexts[count];
    row += EntrySeparator;
    return count + 1;
}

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

std::string FractionText(int numerator, int denominator)
{
    std::string text = "(";
    text += std::to_string(numerator);
    text += '/';
    text += std::to_string(denominator);
    text += ')';
    return text;
}

bool FractionAlreadyFound(int numerator, int denominator, int count)
{
    const double value = FractionValue(numerator, denominator);
    // This scan is most of a listing's time. Eight values at a time are
    // compared with two-lane vector compares (GCC and Clang vector types,
    // SSE2 on x86-64) and the block is tested once; the rest one by one.
    using Double2 = double __attribute__((vector_size(16)));
    using Mask2 = long long __attribute__((vector_size(16)));
    const Double2 target = {value, value};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        Double2 lanes[4];
        std::memcpy(lanes, FoundValues + i, sizeof lanes);
        const Mask2 equal = (lanes[0] == target) | (lanes[1] == target) |
                            (lanes[2] == target) | (lanes[3] == target);
        if (equal[0] | equal[1])
            return true;
    }
    for (; i < count; ++i) {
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

int ListFractions(int n, ListingReceiver& receiver)
{
    if (n > MaxDenominator) {
        throw std::out_of_range("ListFractions: the largest denominator " + std::to_string(n) +
                                " is above " + std::to_string(MaxDenominator) +
                                " and would overflow the found table");
    }

    int foundCount = 0;
    receiver.RowCompleted("(0/1)   ");

    // Unit fractions are recorded without the duplicate test: no two share a value.
    std::string row;
    for (int k = 1; k <= n; ++k)
        foundCount = Record(1, k, foundCount, row);
    receiver.RowCompleted(row);

    // Rising numerators meet every value first in lowest terms, so skipping
    // values already recorded leaves exactly the reduced fractions. n/n is
    // never a candidate: 1/1 holds the value 1.
    for (int numerator = 2; numerator <= n; ++numerator) {
        row.clear();
        for (int denominator = numerator + 1; denominator <= n; ++denominator) {
            if (!FractionAlreadyFound(numerator, denominator, foundCount))
                foundCount = Record(numerator, denominator, foundCount, row);
        }
        receiver.RowCompleted(row);
    }

    receiver.CountFound(foundCount);
    SortFoundByValue(foundCount);
    for (int i = 0; i < foundCount; ++i)
        receiver.OrderedText(FoundTexts[i]);
    return foundCount;
}

} // namespace ordanex
