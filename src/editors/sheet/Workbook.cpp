#include "Workbook.h"

#include "FormulaEngine.h"
#include "WorkbookCells.h"

namespace {

// Beyond this many changed cells in one group, compiling every formula afresh is cheaper than
// following each change.
constexpr size_t MaxTrackedChanges = 4096;

} // namespace

Workbook::Workbook(QObject *parent)
    : QObject(parent), m_palette(defaultPalette()), m_cells(std::make_unique<WorkbookCells>(*this)),
      m_engine(std::make_unique<FormulaEngine>(*m_cells))
{
    CellError::registerType();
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
    m_rebuildPending = true;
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
    applyChanges();
    m_engine->recalculateAll();
}

void Workbook::applyChanges()
{
    if (!m_rebuildPending) {
        for (const ChangedCell &cell : std::exchange(m_changedCells, {})) {
            const int sheet = int(m_worksheets.indexOf(cell.sheet));
            if (cell.formula)
                m_engine->formulaChanged(sheet, cell.row, cell.col,
                                         cell.sheet->formula(cell.row, cell.col));
            else
                m_engine->valueChanged(sheet, cell.row, cell.col);
        }
        return;
    }
    std::vector<FormulaEngine::FormulaCell> formulas;
    for (int s = 0; s < m_worksheets.size(); ++s)
        for (const auto &[key, cell] : m_worksheets.at(s)->cells())
            if (!cell.formula.isEmpty())
                formulas.push_back(
                    {s, Worksheet::rowOf(key), Worksheet::columnOf(key), cell.formula});
    m_engine->reset(formulas);
    m_changedCells.clear();
    m_rebuildPending = false;
}

int Workbook::unsupportedFormulaCount()
{
    applyChanges();
    return m_engine->unsupportedCount();
}

bool Workbook::isFormulaUnsupported(int sheet, int row, int col)
{
    applyChanges();
    return m_engine->isUnsupported(sheet, row, col);
}

void Workbook::cellChanged(Worksheet *sheet, int row, int col, bool formula)
{
    if (!m_rebuildPending) {
        if (m_changedCells.size() < MaxTrackedChanges)
            m_changedCells.push_back({sheet, row, col, formula});
        else
            m_rebuildPending = true;
    }
    cellsChanged();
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
    m_rebuildPending = true;
    cellsChanged();
}

void Workbook::finishChange()
{
    const bool structure = m_structurePending;
    m_changePending = false;
    m_structurePending = false;
    if (m_autoCalculate) {
        applyChanges();
        m_engine->recalculate();
    } else {
        m_rebuildPending = true;
    }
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
    m_rebuildPending = true;
    cellsChanged();
}

std::unique_ptr<Workbook> Workbook::copy() const
{
    auto copy = std::make_unique<Workbook>();
    copy->setAutoCalculate(false);
    const UpdateGroup group(*copy);
    for (int i = 0; i < m_worksheets.size(); ++i) {
        const Worksheet &sheet = *m_worksheets.at(i);
        Worksheet &target = i == 0 ? *copy->worksheet() : *copy->addWorksheet();
        target.name = sheet.name;
        target.restore(sheet.snapshot());
    }
    copy->m_palette = m_palette;
    return copy;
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
    m_rebuildPending = true;
    cellsChanged();
}
