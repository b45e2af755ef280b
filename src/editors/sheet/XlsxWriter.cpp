#include "XlsxWriter.h"

#include "AppError.h"
#include "CellError.h"
#include "ExcelSheetNames.h"
#include "FileIO.h"
#include "SheetIo.h"
#include "Workbook.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

uint8_t borderStyle(const CellBorder &border)
{
    if (!border.present)
        return LXW_BORDER_NONE;
    switch (border.style) {
    case LineStyle::Medium:
        return LXW_BORDER_MEDIUM;
    case LineStyle::Double:
        return LXW_BORDER_DOUBLE;
    case LineStyle::Thin:
        break;
    }
    return LXW_BORDER_THIN;
}

class XlsxExport
{
public:
    explicit XlsxExport(const Workbook &workbook) : m_workbook(workbook) { }
    QByteArray run();

private:
    lxw_color_t paletteColor(int index) const;
    lxw_format *formatFor(const CellFormat &format);
    void writeSheet(const Worksheet &sheet, lxw_worksheet *target);
    void check(lxw_error error) const;

    QSet<int> bottomAlignedFormats() const;
    static QByteArray withBottomAlignment(const QByteArray &bytes, const QSet<int> &bottom);

    const Workbook &m_workbook;
    lxw_workbook *m_book = nullptr;
    QHash<CellFormat, lxw_format *> m_formats;
    QStringList m_sheetNames; // as Excel takes them
    bool m_sheetsRenamed = false;
};

void XlsxExport::check(lxw_error error) const
{
    if (error != LXW_NO_ERROR)
        throw AppError(QCoreApplication::translate("SheetFile", "Could not write the workbook: %1.")
                           .arg(QString::fromUtf8(lxw_strerror(error))));
}

lxw_color_t XlsxExport::paletteColor(int index) const
{
    const QList<PaletteEntry> &palette = m_workbook.palette();
    const QColor color
        = index >= 0 && index < palette.size() ? palette.at(index).color : QColor(Qt::black);
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

lxw_format *XlsxExport::formatFor(const CellFormat &format)
{
    if (format == CellFormat())
        return nullptr;
    if (lxw_format *known = m_formats.value(format))
        return known;
    lxw_format *f = workbook_add_format(m_book);
    if (!format.fontName.isEmpty())
        format_set_font_name(f, format.fontName.toUtf8().constData());
    if (format.fontSize > 0)
        format_set_font_size(f, format.fontSize);
    if (!format.numberFormat.isEmpty())
        format_set_num_format(f, format.numberFormat.toUtf8().constData());
    if (format.bold)
        format_set_bold(f);
    if (format.italic)
        format_set_italic(f);
    if (format.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (format.strikeOut)
        format_set_font_strikeout(f);
    static const uint8_t horizontal[]
        = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
    static const uint8_t vertical[] = {LXW_ALIGN_NONE, LXW_ALIGN_VERTICAL_TOP,
                                       LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_BOTTOM};
    if (format.hAlign > 0 && format.hAlign < 4)
        format_set_align(f, horizontal[format.hAlign]);
    if (format.vAlign > 0 && format.vAlign < 4)
        format_set_align(f, vertical[format.vAlign]);
    if (format.background >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, paletteColor(format.background));
    }
    const CellBorder &north = format.border(BorderSide::North);
    const CellBorder &west = format.border(BorderSide::West);
    const CellBorder &east = format.border(BorderSide::East);
    const CellBorder &south = format.border(BorderSide::South);
    format_set_top(f, borderStyle(north));
    format_set_left(f, borderStyle(west));
    format_set_right(f, borderStyle(east));
    format_set_bottom(f, borderStyle(south));
    if (north.present)
        format_set_top_color(f, paletteColor(north.color));
    if (west.present)
        format_set_left_color(f, paletteColor(west.color));
    if (east.present)
        format_set_right_color(f, paletteColor(east.color));
    if (south.present)
        format_set_bottom_color(f, paletteColor(south.color));
    m_formats.insert(format, f);
    return f;
}

void XlsxExport::writeSheet(const Worksheet &sheet, lxw_worksheet *target)
{
    // Neighbouring columns of one width go as one range, as other programs write them.
    const QMap<int, int> &widths = sheet.columnWidths();
    for (auto it = widths.cbegin(); it != widths.cend();) {
        auto last = it;
        for (auto next = std::next(it);
             next != widths.cend() && next.key() == last.key() + 1 && next.value() == it.value();
             ++next)
            last = next;
        check(worksheet_set_column_pixels(target, lxw_col_t(it.key()), lxw_col_t(last.key()),
                                          uint32_t(it.value()), nullptr));
        it = std::next(last);
    }
    for (auto it = sheet.rowHeights().cbegin(); it != sheet.rowHeights().cend(); ++it)
        check(worksheet_set_row_pixels(target, lxw_row_t(it.key()), uint32_t(it.value()), nullptr));
    // A merge writes an empty text and blanks over its range; the cells written next replace them.
    for (const QRect &merge : sheet.merges())
        check(worksheet_merge_range(target, lxw_row_t(merge.top()), lxw_col_t(merge.left()),
                                    lxw_row_t(merge.bottom()), lxw_col_t(merge.right()), "",
                                    formatFor(sheet.format(merge.top(), merge.left()))));
    for (const auto &[key, cell] : sheet.cells()) {
        const lxw_row_t row = lxw_row_t(Worksheet::rowOf(key));
        const lxw_col_t col = lxw_col_t(Worksheet::columnOf(key));
        lxw_format *format = formatFor(sheet.format(int(row), int(col)));
        const bool number = cell.value.typeId() == QMetaType::Double;
        if (!cell.formula.isEmpty()) {
            const QByteArray formula = '='
                + (m_sheetsRenamed
                       ? ExcelSheetNames::renamedFormula(cell.formula, m_workbook, m_sheetNames)
                       : cell.formula)
                      .toUtf8();
            if (number)
                check(worksheet_write_formula_num(target, row, col, formula.constData(), format,
                                                  cell.value.toDouble()));
            else
                check(worksheet_write_formula_str(
                    target, row, col, formula.constData(), format,
                    SheetIo::valueText(cell.value).toUtf8().constData()));
        } else if (number) {
            check(worksheet_write_number(target, row, col, cell.value.toDouble(), format));
        } else if (cell.value.typeId() == QMetaType::Bool) {
            check(worksheet_write_boolean(target, row, col, cell.value.toBool(), format));
        } else if (cell.value.typeId() == qMetaTypeId<CellError>()) {
            // An error constant is kept as the formula of that error.
            const QByteArray error = cell.value.toString().toUtf8();
            check(worksheet_write_formula_str(target, row, col, ('=' + error).constData(), format,
                                              error.constData()));
        } else if (cell.value.isValid()) {
            check(worksheet_write_string(target, row, col,
                                         cell.value.toString().toUtf8().constData(), format));
        } else {
            check(worksheet_write_blank(target, row, col, format));
        }
    }
}

QByteArray XlsxExport::run()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw AppError(QCoreApplication::translate("SheetFile",
                                                   "Could not create a temporary folder to "
                                                   "write the workbook."));
    const QString path = folder.filePath(QStringLiteral("book.xlsx"));
    lxw_workbook_options options = {};
    const QByteArray tmpdir = QDir::toNativeSeparators(folder.path()).toUtf8();
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_book)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    m_sheetNames = ExcelSheetNames::of(m_workbook);
    for (qsizetype i = 0; i < m_sheetNames.size(); ++i)
        m_sheetsRenamed |= m_sheetNames.at(i) != m_workbook.worksheet(int(i))->name;
    try {
        for (qsizetype i = 0; i < m_sheetNames.size(); ++i) {
            const Worksheet *sheet = m_workbook.worksheet(int(i));
            lxw_worksheet *target
                = workbook_add_worksheet(m_book, m_sheetNames.at(i).toUtf8().constData());
            if (!target)
                check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            writeSheet(*sheet, target);
        }
    } catch (...) {
        workbook_close(m_book);
        throw;
    }
    // The formats belong to the workbook, which closing frees: ask them before.
    const QSet<int> bottom = bottomAlignedFormats();
    m_formats.clear();
    check(workbook_close(m_book));
    return withBottomAlignment(FileIO::readAll(path), bottom);
}

// The style indexes of the cell formats aligned to the bottom.
QSet<int> XlsxExport::bottomAlignedFormats() const
{
    QSet<int> bottom;
    for (auto it = m_formats.cbegin(); it != m_formats.cend(); ++it)
        if (it.key().vAlign == 3)
            bottom.insert(lxw_format_get_xf_index(it.value()));
    return bottom;
}

// libxlsxwriter leaves out vertical="bottom" because bottom is Excel's default; for us it is a
// choice of its own, so the cell formats that ask for it get it back in the styles part.
QByteArray XlsxExport::withBottomAlignment(const QByteArray &bytes, const QSet<int> &bottom)
{
    if (bottom.isEmpty())
        return bytes;
    const QString stylesPart = QStringLiteral("xl/styles.xml");
    const ZipReader zip(bytes, stylesPart);
    QByteArray styles = zip.read(stylesPart);
    qsizetype at = styles.indexOf("<cellXfs");
    for (int index = 0; at >= 0; ++index) {
        at = styles.indexOf("<xf ", at + 1);
        if (at < 0)
            break;
        const qsizetype close = styles.indexOf('>', at);
        if (!bottom.contains(index))
            continue;
        if (styles.at(close - 1) == '/') {
            styles.replace(close - 1, 2, "><alignment vertical=\"bottom\"/></xf>");
            continue;
        }
        const qsizetype end = styles.indexOf("</xf>", close);
        const qsizetype alignment = styles.indexOf("<alignment", close);
        if (alignment >= 0 && alignment < end)
            styles.insert(alignment + 10, " vertical=\"bottom\"");
        else
            styles.insert(close + 1, "<alignment vertical=\"bottom\"/>");
    }
    ZipWriter out;
    for (const QString &name : zip.entryNames())
        out.add(name, name == stylesPart ? styles : zip.read(name));
    return out.finish();
}

} // namespace

namespace XlsxWriter {

QByteArray write(const Workbook &workbook)
{
    return XlsxExport(workbook).run();
}

} // namespace XlsxWriter
