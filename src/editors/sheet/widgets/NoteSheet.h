#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <future>
#include <memory>
#include <optional>

class Grid;
class Workbook;

// The grid as the sheet of the note on show: filled from the note's record, cleared for a note
// without one, and written back as a record. The record is made again only after the sheet
// changed, so leaving a note whose sheet was not touched costs nothing. Once the user pauses
// after a change, the record is made on a worker from a copy of the sheet, so that the autosave
// and the recovery copy that ask for it later find it made instead of writing a large sheet on
// the window's thread.
class NoteSheet : public QObject
{
    Q_OBJECT
public:
    explicit NoteSheet(Grid &grid, QObject *parent = nullptr);
    ~NoteSheet() override;

    // The record of the sheet as it is now; empty when the sheet holds nothing. Waits for the
    // worker when it is making this very record.
    QByteArray record();
    // True when the record of the sheet as it is now is made, here or on the worker.
    bool recordReady() const;
    // Shows the sheet of a record. A record that cannot be read leaves an empty grid and is
    // kept as it was until the sheet is changed; the error is thrown. The sheet left is kept
    // aside with its record, so that going back to it (the same record) reads nothing.
    void load(const QByteArray &record);
    // The empty starting grid of a note without a sheet.
    void clear();

    // How long after the last change the worker starts on the record.
    static constexpr int kIdleMs = 1000;
    void setIdleDelay(int ms) { m_idle.setInterval(ms); }

private:
    void takeRecord(const QByteArray &record);
    // Keeps the sheet on show, with its record, for a return to it.
    void keepShownSheet();
    void changed();
    // Starts the worker on a copy of the sheet as it is now, unless the record is made already.
    void buildInBackground();

    Grid &m_grid;
    QByteArray m_record;
    bool m_recordCurrent = false;
    quint64 m_generation = 0; // counts the changes of the sheet
    struct Build
    {
        quint64 generation;
        std::shared_future<QByteArray> record;
    };
    std::optional<Build> m_build; // the worker's record of one state of the sheet
    struct Kept
    {
        QByteArray record;
        std::unique_ptr<Workbook> workbook;
    };
    std::optional<Kept> m_kept; // the sheet shown before, as its record gives it
    QTimer m_idle;
};
