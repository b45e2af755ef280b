#include "NoteSheet.h"

#include "AppError.h"
#include "Grid.h"
#include "SheetRecord.h"
#include "Workbook.h"

NoteSheet::NoteSheet(Grid &grid, QObject *parent) : QObject(parent), m_grid(grid)
{
    const auto stale = [this] { m_recordCurrent = false; };
    connect(&m_grid.workbook(), &Workbook::changed, this, stale);
    connect(&m_grid.workbook(), &Workbook::structureChanged, this, stale);
    connect(&m_grid, &Grid::sizesChanged, this, stale);
}

QByteArray NoteSheet::record()
{
    if (!m_recordCurrent)
        takeRecord(SheetRecord::encode(m_grid.workbook()));
    return m_record;
}

void NoteSheet::load(const QByteArray &record)
{
    Workbook loaded;
    try {
        SheetRecord::decode(loaded, record);
    } catch (const AppError &) {
        clear();
        takeRecord(record);
        throw;
    }
    m_grid.loadWorkbook(loaded);
    takeRecord(record);
}

void NoteSheet::clear()
{
    m_grid.clearGrid();
    takeRecord(QByteArray());
}

void NoteSheet::takeRecord(const QByteArray &record)
{
    m_record = record;
    m_recordCurrent = true;
}
