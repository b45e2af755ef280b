#pragma once

#include <QByteArray>
#include <QObject>

class Grid;

// The grid as the sheet of the note on show: filled from the note's record, cleared for a note
// without one, and written back as a record. The record is made again only after the sheet
// changed, so leaving a note whose sheet was not touched costs nothing.
class NoteSheet : public QObject
{
    Q_OBJECT
public:
    explicit NoteSheet(Grid &grid, QObject *parent = nullptr);

    // The record of the sheet as it is now; empty when the sheet holds nothing.
    QByteArray record();
    // Shows the sheet of a record. A record that cannot be read leaves an empty grid and is
    // kept as it was until the sheet is changed; the error is thrown.
    void load(const QByteArray &record);
    // The empty starting grid of a note without a sheet.
    void clear();

private:
    void takeRecord(const QByteArray &record);

    Grid &m_grid;
    QByteArray m_record;
    bool m_recordCurrent = false;
};
