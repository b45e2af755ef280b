#include "SyncSimulation.h"

#include "NotebookFile.h"
#include "NotebookTokens.h"
#include "NotebookXml.h"
#include "SimulatedMachine.h"
#include "SyncFolder.h"
#include "TreeRecords.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kMachines = 3;

QByteArray emptyNotebookBytes(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("seed.mqdPrime"));
    NotebookXml empty;
    TreeRecords::write(empty, 0, {});
    NotebookFile::save(path, empty);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

QString SyncSimulationReport::summary() const
{
    return QStringLiteral("%1 operations, %2 kills: %3 edits made, %4 reached a disk, %5 in the "
                          "final notebook, %6 only in places the user was told about, %7 removed "
                          "by the user, %8 typed after the last copy of a killed program; %9 "
                          "conflict copies, %10 deliveries in place, %11 cut short, %12 errors "
                          "shown; %13 lost")
        .arg(operations)
        .arg(kills)
        .arg(marksMade)
        .arg(marksOnDisk)
        .arg(marksInFinalNotebook)
        .arg(marksOnlyInToldPlaces)
        .arg(marksRemovedByTheUser)
        .arg(marksNeverWrittenBeforeAKill)
        .arg(conflictCopies)
        .arg(deliveriesInPlace)
        .arg(deliveriesCutShort)
        .arg(errorsShown)
        .arg(lost.size());
}

SyncSimulationReport runSyncSimulation(const SyncSimulationPlan &plan, const QString &folder)
{
    std::mt19937 dice(plan.seed);
    SyncFolder sync(QDir(folder).filePath(QStringLiteral("sync")), dice);
    std::vector<std::unique_ptr<SimulatedMachine>> machines;
    for (int i = 0; i < kMachines; ++i)
        machines.push_back(std::make_unique<SimulatedMachine>(
            char('A' + i), QDir(folder).filePath(QStringLiteral("data%1").arg(i)), sync.replica(i),
            dice));
    sync.seed(emptyNotebookBytes(folder));
    for (auto &machine : machines)
        machine->start();

    SyncSimulationReport report;
    QSet<QString> removedByUser, onDisk, lostToKills;
    const auto noteDisk = [&](SimulatedMachine &m) { onDisk.unite(m.onDisk(false)); };
    const int killEvery = plan.kills > 0 ? std::max(1, plan.operations / plan.kills) : 0;
    for (int op = 0; op < plan.operations; ++op) {
        SimulatedMachine &m = *machines[dice() % machines.size()];
        if (!m.alive()) {
            m.start();
            noteDisk(m);
            continue;
        }
        const int what = int(dice() % 100);
        if (killEvery > 0 && op % killEvery == killEvery - 1 && report.kills < plan.kills) {
            noteDisk(m);
            QSet<QString> unwritten = m.inWindow();
            unwritten.subtract(onDisk);
            lostToKills.unite(unwritten);
            m.kill();
            ++report.kills;
        } else if (what < 60) {
            removedByUser.unite(m.edit());
            noteDisk(m); // an edit may save (Ctrl+S in a cell being typed)
        } else if (what < 75) {
            m.save();
            noteDisk(m);
        } else if (what < 82) {
            m.writeRecoveryCopy();
            noteDisk(m);
        } else if (what < 90) {
            m.activate();
            noteDisk(m);
        } else {
            sync.step();
        }
        ++report.operations;
        if (plan.operations >= 2000 && report.operations % 1000 == 0)
            qInfo("sync simulation: %d operations, %d kills", report.operations, report.kills);
    }

    // The end of the day: every program is running, saves and looks again until all agree.
    for (int round = 0; round < 6; ++round) {
        for (auto &machine : machines) {
            if (!machine->alive())
                machine->start();
            noteDisk(*machine);
            machine->activate();
            machine->save();
            noteDisk(*machine);
        }
        sync.settle();
        bool quiet = true;
        for (auto &machine : machines) {
            machine->activate();
            quiet = quiet && !machine->hasUnsavedChanges();
        }
        if (quiet)
            break;
    }

    const QString finalFile = QDir(folder).filePath(QStringLiteral("final.mqdPrime"));
    {
        QFile out(finalFile);
        out.open(QIODevice::WriteOnly);
        out.write(sync.serverVersion());
    }
    const QSet<QString> inFinal = NotebookTokens::inFile(finalFile);
    QSet<QString> told = inFinal;
    for (auto &machine : machines) {
        told.unite(machine->onDisk(true));
        report.marksMade += machine->marksMade();
        report.errorsShown += machine->errorsShown();
    }
    for (const QString &mark : std::as_const(onDisk)) {
        if (removedByUser.contains(mark))
            continue;
        ++report.marksOnDisk;
        if (inFinal.contains(mark))
            ++report.marksInFinalNotebook;
        else if (told.contains(mark))
            ++report.marksOnlyInToldPlaces;
        else
            report.lost << mark;
    }
    report.lost.sort();
    lostToKills.subtract(onDisk);
    lostToKills.subtract(removedByUser);
    report.marksNeverWrittenBeforeAKill = int(lostToKills.size());
    report.marksRemovedByTheUser = int(removedByUser.size());
    report.conflictCopies = sync.conflictCopiesMade();
    report.deliveriesInPlace = sync.deliveriesInPlace();
    report.deliveriesCutShort = sync.deliveriesCutShort();
    for (auto &machine : machines)
        machine->kill(); // the windows go; what is on disk stays for a look
    return report;
}
