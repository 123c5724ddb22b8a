// SPDX-License-Identifier: MIT
// What the seeded differential fuzzers share: a choice by weights, a
// setting from the environment, the replay of a sequence of events to the
// first at which the two differ, and the shrinking of a failing sequence
// to the shortest that still fails.
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

namespace fuzz {

// One of the values, each as likely as its weight.
template <typename T, std::size_t N>
T Weighted(QRandomGenerator& random, const std::pair<T, int> (&list)[N])
{
    int total = 0;
    for (const auto& [value, weight] : list)
        total += weight;
    int at = random.bounded(total);
    for (const auto& [value, weight] : list) {
        if (at < weight)
            return value;
        at -= weight;
    }
    return list[0].first;
}

// The number an environment variable holds, or otherwise.
inline int Setting(const char* name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

// Where a sequence of events first makes the two a replay holds differ:
// the event's index and how they differ after it, or -1 when they agree
// throughout.
template <typename Replay, typename Event>
std::pair<int, QString> FirstDifference(Replay& replay, const std::vector<Event>& events)
{
    if (!replay.Ready())
        return {0, QStringLiteral("the windows were not shown")};
    for (int i = 0; i < int(events.size()); ++i) {
        const QString difference = replay.Step(events[i]);
        if (!difference.isEmpty())
            return {i, difference};
    }
    return {-1, QString()};
}

// The events up to a failure, with every one left out that the failure
// does not need. firstDifference(events) replays them afresh and gives the
// index of the first event after which the two differ, or -1.
template <typename Event, typename FirstDifference>
std::vector<Event> Shortest(std::vector<Event> events, FirstDifference firstDifference)
{
    for (int i = int(events.size()) - 2; i >= 0; --i) {
        std::vector<Event> fewer = events;
        fewer.erase(fewer.begin() + i);
        const int at = firstDifference(fewer);
        if (at >= 0)
            events.assign(fewer.begin(), fewer.begin() + at + 1);
    }
    return events;
}

} // namespace fuzz
