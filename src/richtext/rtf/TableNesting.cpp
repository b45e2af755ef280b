#include "TableNesting.h"

#include <algorithm>
#include <limits>

namespace TableNesting {

qint64 layoutCost(qint64 characters, int depth)
{
    if (depth <= 1 || characters <= 0)
        return 0;
    const qint64 extraPasses = (qint64(1) << (std::min(depth, kMaxDepth) - 1)) - 1;
    if (characters > std::numeric_limits<qint64>::max() / extraPasses)
        return std::numeric_limits<qint64>::max();
    return characters * extraPasses;
}

namespace {

// Whether the text fits the budget with every table deeper than depth merged into that level.
bool fitsAt(const CharactersByDepth &characters, int depth)
{
    qint64 left = kLayoutBudget;
    for (int level = 1; level <= kMaxDepth; ++level) {
        const qint64 cost = layoutCost(characters[level], std::min(level, depth));
        if (cost > left)
            return false;
        left -= cost;
    }
    return true;
}

} // namespace

bool fitsBudget(const CharactersByDepth &characters)
{
    return fitsAt(characters, kMaxDepth);
}

int affordableDepth(const CharactersByDepth &characters)
{
    int depth = kMaxDepth;
    while (depth > 1 && !fitsAt(characters, depth))
        --depth;
    return depth;
}

} // namespace TableNesting
