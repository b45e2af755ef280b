#include "Workbook.h"

#include "FormulaCalculator.h"

Workbook::Workbook(QObject *parent) : QObject(parent), m_palette(defaultPalette())
{
    addWorksheet();
}

Workbook::~Workbook()
{
    qDeleteAll(m_worksheets);
}

Worksheet *Workbook::addWorksheet(const QString &name)
{
    const QString sheetName
        = name.isEmpty() ? QStringLiteral("Sheet%1").arg(m_worksheets.size() + 1) : name;
    m_worksheets.append(new Worksheet(this, sheetName));
    return m_worksheets.last();
}

QList<PaletteEntry> Workbook::defaultPalette()
{
    static const struct
    {
        const char *name;
        int r, g, b;
    } entries[] = {
        {"black", 0, 0, 0},        {"white", 255, 255, 255},    {"red", 255, 0, 0},
        {"green", 0, 255, 0},      {"blue", 0, 0, 255},         {"yellow", 255, 255, 0},
        {"magenta", 255, 0, 255},  {"cyan", 0, 255, 255},       {"dark red", 128, 0, 0},
        {"dark green", 0, 128, 0}, {"dark blue", 0, 0, 128},    {"olive", 128, 128, 0},
        {"purple", 128, 0, 128},   {"teal", 0, 128, 128},       {"silver", 192, 192, 192},
        {"gray", 128, 128, 128},   {"gray 10%", 230, 230, 230}, {"gray 20%", 204, 204, 204},
        {"orange", 255, 165, 0},   {"dark brown", 160, 82, 45}, {"brown", 205, 133, 63},
        {"beige", 245, 245, 220},  {"wheat", 245, 222, 179},
    };
    QList<PaletteEntry> palette;
    for (const auto &entry : entries)
        palette.append({QString::fromLatin1(entry.name), QColor(entry.r, entry.g, entry.b)});
    return palette;
}

void Workbook::setPalette(const QList<PaletteEntry> &palette)
{
    m_palette = palette;
    cellsChanged();
}

int Workbook::paletteIndexOf(const QColor &color)
{
    const QRgb rgb = color.rgb();
    int nearest = 0;
    long best = -1;
    for (int i = 0; i < m_palette.size(); ++i) {
        const QRgb entry = m_palette.at(i).color.rgb();
        const long dr = qRed(entry) - qRed(rgb);
        const long dg = qGreen(entry) - qGreen(rgb);
        const long db = qBlue(entry) - qBlue(rgb);
        const long distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    if (m_palette.size() >= MaxPaletteSize)
        return nearest;
    m_palette.append({color.name(), QColor(rgb)});
    return int(m_palette.size() - 1);
}

void Workbook::recalculate()
{
    FormulaCalculator::recalculate(*this);
}

void Workbook::beginUpdate()
{
    ++m_updateDepth;
}

void Workbook::endUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    if (--m_updateDepth == 0 && (m_changePending || m_structurePending))
        finishChange();
}

void Workbook::cellsChanged()
{
    m_changePending = true;
    if (m_updateDepth == 0)
        finishChange();
}

void Workbook::shiftReferences(const QString &sheetName, bool rows, int at, int count)
{
    for (Worksheet *sheet : std::as_const(m_worksheets))
        sheet->shiftReferences(sheetName, rows, at, count);
    m_structurePending = true;
    cellsChanged();
}

void Workbook::finishChange()
{
    const bool structure = m_structurePending;
    m_changePending = false;
    m_structurePending = false;
    recalculate();
    if (structure)
        emit structureChanged();
    emit changed();
}

void Workbook::clear()
{
    UpdateGroup group(*this);
    qDeleteAll(m_worksheets);
    m_worksheets.clear();
    addWorksheet();
    m_palette = defaultPalette();
    m_structurePending = true;
    cellsChanged();
}

void Workbook::takeContents(Workbook &other)
{
    UpdateGroup group(*this);
    qDeleteAll(m_worksheets);
    m_worksheets = std::exchange(other.m_worksheets, {});
    for (Worksheet *sheet : std::as_const(m_worksheets))
        sheet->m_workbook = this;
    m_palette = other.m_palette;
    other.addWorksheet();
    other.m_palette = defaultPalette();
    m_structurePending = true;
    cellsChanged();
}
