#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Three machines share one notebook through a simulated sync folder and edit it at random, with
// random kills and restarts; at the end every machine saves, the sync settles and every machine
// looks again. The invariant: every edit that ever reached a disk (a save, a recovery copy) is in
// the final notebook or in a place the user was told about (a kept backup, a conflict copy, a
// recovery copy), unless the user removed it (undo, delete, a title or a cell written over).
struct SyncSimulationReport
{
    int operations = 0;
    int kills = 0;
    int marksMade = 0;
    int marksRemovedByTheUser = 0;
    int marksOnDisk = 0; // reached a disk at some time: these must not be lost
    int marksInFinalNotebook = 0;
    int marksOnlyInToldPlaces = 0;
    int marksNeverWrittenBeforeAKill = 0; // typed after the last copy a killed program wrote
    int conflictCopies = 0;
    int deliveriesInPlace = 0;
    int deliveriesCutShort = 0;
    int errorsShown = 0;
    QStringList lost; // marks that reached a disk and are nowhere now
    QString summary() const;
};

struct SyncSimulationPlan
{
    unsigned seed = 1;
    int operations = 200;
    int kills = 4;
};

SyncSimulationReport runSyncSimulation(const SyncSimulationPlan &plan, const QString &folder);
