#pragma once

#include "SimulationDialogs.h"

#include <QSet>
#include <QString>

#include <memory>
#include <random>

class TfrmMain;

// One machine of a simulated sync group: a real main window of the program with a data folder of
// its own (its recovery copies and backups), working on its replica of the shared notebook, driven
// as a user drives it. It can be killed (no close, no save) and started again.
class SimulatedMachine
{
public:
    SimulatedMachine(char name, const QString &dataHome, const QString &notebook,
                     std::mt19937 &dice);
    ~SimulatedMachine();

    char name() const { return m_name; }
    bool alive() const { return m_window != nullptr; }
    // The program starts: the recovery copies are offered (and restored), else the notebook opens.
    void start();
    // The program dies where it is.
    void kill();

    // One edit a user makes, chosen by the dice; returns the marks it removed on purpose (typing
    // undone, a note deleted, a title or a cell written over).
    QSet<QString> edit();
    void save(); // Ctrl+S, waited for
    void writeRecoveryCopy(); // what the recovery timer does
    void activate(); // the window becomes active: a changed file and conflict copies are noticed
    bool hasUnsavedChanges() const;

    // The marks in the window as it is now.
    QSet<QString> inWindow();
    // The marks this machine keeps on disk: its notebook file, recovery copies, backups and the
    // conflict copies beside the notebook. keptOnly: backups the program promised to keep, not the
    // versions a count of backups prunes.
    QSet<QString> onDisk(bool keptOnly) const;
    int errorsShown() const { return m_errors; }
    int marksMade() const { return m_made; }

private:
    QString nextMark();
    void trace(const QString &what) const;
    void traceDialogs();
    void showRandomNote();
    void typeAtEnd(const QString &text);
    void run(const std::function<void()> &command);
    bool roll(int percent) { return int(m_dice() % 100) < percent; }

    char m_name;
    QString m_dataHome;
    QString m_notebook;
    std::mt19937 &m_dice;
    SimulationDialogs m_dialogs;
    std::unique_ptr<TfrmMain> m_window;
    int m_made = 0;
    int m_errors = 0;
};
