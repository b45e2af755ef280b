#pragma once

#include "SheetTypes.h"
#include "Worksheet.h"

#include <QList>
#include <QObject>

#include <memory>

// The cells of the sheet editor: one or more worksheets and the colour palette their formats
// refer to. Formulas are calculated after every change, or once at the end of a group of
// changes.
class Workbook : public QObject
{
    Q_OBJECT
public:
    explicit Workbook(QObject *parent = nullptr);
    ~Workbook() override;

    // Never empty; the grid shows the first.
    const QList<Worksheet *> &worksheets() const { return m_worksheets; }
    Worksheet *worksheet(int index = 0) const { return m_worksheets.at(index); }
    Worksheet *addWorksheet(const QString &name = QString());

    const QList<PaletteEntry> &palette() const { return m_palette; }
    void setPalette(const QList<PaletteEntry> &palette);
    static QList<PaletteEntry> defaultPalette();
    // The entry of exactly this colour, appended when missing; the nearest one once the palette
    // is full.
    int paletteIndexOf(const QColor &color);
    static constexpr int MaxPaletteSize = 256;

    void recalculate();

    // Groups changes: changed() and structureChanged() are emitted once, at the end of the
    // outermost group, and formulas are calculated there.
    void beginUpdate();
    void endUpdate();
    class UpdateGroup
    {
    public:
        explicit UpdateGroup(Workbook &workbook) : m_workbook(workbook) { workbook.beginUpdate(); }
        ~UpdateGroup() { m_workbook.endUpdate(); }
        UpdateGroup(const UpdateGroup &) = delete;
        UpdateGroup &operator=(const UpdateGroup &) = delete;

    private:
        Workbook &m_workbook;
    };

    // Back to one empty sheet with the default palette.
    void clear();
    // Takes the sheets and palette of other (a freshly loaded workbook), leaving other empty.
    void takeContents(Workbook &other);

signals:
    void changed();
    void structureChanged();

private:
    friend class Worksheet;
    void cellsChanged();
    void shiftReferences(const QString &sheetName, bool rows, int at, int count);
    void finishChange();

    QList<Worksheet *> m_worksheets;
    QList<PaletteEntry> m_palette;
    int m_updateDepth = 0;
    bool m_changePending = false;
    bool m_structurePending = false;
};
