#pragma once

#include <QtGlobal>

#include <array>

// Qt lays out the content of a table cell about twice over for every table around it (to find
// the column widths and then to place the text), so the time to show text grows twofold with
// each level of nesting: 10 KB of text eight tables deep took 15 s. Readers keep the layout of
// what they produce within a budget by nesting tables less deeply.
namespace TableNesting {

constexpr int kMaxDepth = 8; // tables nested deeper are merged into the eighth level

// Characters of text, each counted once per layout pass it costs: under a second of layout at
// the outside on a desktop machine. A table one level deep holds any amount of text.
constexpr qint64 kLayoutBudget = qint64(1) << 16;

// Characters of text by the number of tables around them (index 0: outside every table).
using CharactersByDepth = std::array<qint64, kMaxDepth + 1>;

// The layout passes that characters standing depth tables deep cost beyond one.
qint64 layoutCost(qint64 characters, int depth);

// Whether text of this profile, nested as it is, stays within the budget.
bool fitsBudget(const CharactersByDepth &characters);

// The deepest nesting, at most kMaxDepth and at least one level, at which text of this profile
// stays within the budget when every table deeper is merged into that level.
int affordableDepth(const CharactersByDepth &characters);

} // namespace TableNesting
