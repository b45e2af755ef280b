// Three machines share one notebook through a simulated sync folder; random edits of every kind,
// saves, kills and restarts; no edit that reached a disk may be lost.
//
// The long run (tools/sync-simulation) sets MQ_SYNC_SEED, MQ_SYNC_OPERATIONS and MQ_SYNC_KILLS.
#include "sync/SyncSimulation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void runAndCheck(const SyncSimulationPlan &plan)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (qEnvironmentVariableIsSet("MQ_SYNC_KEEP"))
        folder.setAutoRemove(false);
    const SyncSimulationReport report = runSyncSimulation(plan, folder.path());
    std::cout << "seed " << plan.seed << ": " << report.summary().toStdString() << std::endl;
    EXPECT_TRUE(report.lost.isEmpty())
        << "seed " << plan.seed << " lost " << report.lost.join(u' ').toStdString() << " (files in "
        << folder.path().toStdString() << ")";
    EXPECT_GT(report.marksOnDisk, 0);
}

// Seeds 1 to 4 once lost edits (a conflict copy merged against the window's base deleted notes
// it had not seen yet) and stay here as fixed cases.
TEST(SyncSimulation, NoEditThatReachedADiskIsLost)
{
    const int operations = fromEnvironment("MQ_SYNC_OPERATIONS", 150);
    const int kills = fromEnvironment("MQ_SYNC_KILLS", 4);
    if (qEnvironmentVariableIsSet("MQ_SYNC_SEED")) {
        runAndCheck({unsigned(fromEnvironment("MQ_SYNC_SEED", 1)), operations, kills});
        return;
    }
    for (const unsigned seed : {1u, 2u, 3u, 4u})
        runAndCheck({seed, operations, kills});
}

} // namespace
