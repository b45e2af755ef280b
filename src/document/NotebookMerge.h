#pragma once

#include "NotebookXml.h"

#include <QString>

// Three-way merge of notebooks by note id: the notebook as this window read it (base), the window's
// own (ours) and the file another program wrote (theirs). A note changed, added or deleted on one
// side only takes that side; a note changed on both sides keeps ours and gains theirs as a sibling
// "<title> (other version)"; a note one side deleted and the other changed is kept. Moves and
// renames in the tree merge the same way, attribute by attribute. A note both sides added under
// the same id (each side counts ids on its own) is kept twice.
namespace NotebookMerge {

struct Result
{
    NotebookXml notebook;
    int takenChanged = 0; // notes whose content came from theirs
    int takenAdded = 0; // notes only theirs had
    int deleted = 0; // notes one side deleted and the other left alone
    int moved = 0; // notes whose place or title came from theirs
    int bothChanged = 0; // notes given an "(other version)" sibling
    QString summary; // the above in words
};

// How theirs relates to the base.
enum class Theirs {
    // Theirs grew from the base (the file this window read or wrote, changed elsewhere since).
    FromBase,
    // Theirs branched off at some point not known, perhaps before the base (a sync tool's
    // conflict copy): nothing of theirs may undo what ours holds. A note theirs lacks is kept, a
    // note theirs has as the base has it stays as ours has it, and any other difference keeps
    // both; moves and renames stay as ours has them.
    OfUnknownAge,
};

Result merge(const NotebookXml &base, const NotebookXml &ours, const NotebookXml &theirs,
             Theirs age = Theirs::FromBase);

} // namespace NotebookMerge
