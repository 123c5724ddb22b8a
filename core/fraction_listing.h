// SPDX-License-Identifier: MIT
// Lists every fraction 0 <= n/d <= 1 with d <= N exactly once (the Farey
// sequence of order N): row by row by numerator, then in rising order.
#pragma once

#include <string>
#include <string_view>

namespace ordanex {

// The found table: parallel tables of values and texts, shared by every
// listing and alive for the whole run of the program. Entry i of both tables
// always describes the same fraction.
inline constexpr int FoundCapacity = 5001;
extern double FoundValues[FoundCapacity];
extern std::string FoundTexts[FoundCapacity];

// The largest N whose listing fits the table: N + (N-1)(N-2)/2 entries at
// most, 4951 for N = 100 and 5051 for N = 101.
inline constexpr int MaxDenominator = 100;

// Receives what a listing yields, in this order: every row as soon as it is
// complete, then the number of fractions recorded, then the recorded texts
// from the smallest value to the largest.
class ListingReceiver {
public:
    virtual ~ListingReceiver() = default;
    virtual void RowCompleted(std::string_view row) = 0;
    virtual void CountFound(int foundCount) = 0;
    virtual void OrderedText(std::string_view text) = 0;
};

// Lists the fractions for largest denominator n. n <= 0 lists only 0/1.
// Throws std::out_of_range before anything is yielded or written when n is
// above MaxDenominator. The count it yields leaves out 0/1, which is shown
// but never recorded. Afterwards entries 0 to count-1 of the found table
// hold the recorded fractions in rising order.
void ListFractions(int n, ListingReceiver& receiver);

// True when numerator / denominator equals one of FoundValues[0 .. count-1].
bool FractionAlreadyFound(int numerator, int denominator, int count);

// Orders entries 0 .. count-1 of the found table by rising value, each text
// moving with its value; equal values keep their order.
void SortFoundByValue(int count);

// How many fractions the listing for n records, the count it yields: the
// fractions p/q in lowest terms with 1 <= p <= q <= n (none for n <= 0).
// Throws std::out_of_range when n is above MaxDenominator.
int FoundCountFor(int n);

} // namespace ordanex
