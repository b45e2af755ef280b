// What keeping a sheet in every note costs, through the real main window (offscreen):
//   open and save a notebook of 500 notes that each hold a 2,000-cell sheet, against the same
//   notebook without the sheets (same text, same tasks);
//   switching to a note whose sheet holds 10,000 cells, against loading that sheet into the
//   grid from its own xlsx file (the import command's path).
// The data is generated the same way on every run. Each figure is the best of a few runs, since
// the cores are shared. Prints figures and ratios; never fails.

#include "BenchSupport.h"

#include "Grid.h"
#include "NoteRecords.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "ScriptedDialogs.h"
#include "SheetRecord.h"
#include "TfrmMain.h"
#include "TreeRecords.h"
#include "Workbook.h"
#include "Worksheet.h"
#include "XlsxWriter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kNotes = 500;
constexpr int kSheetCells = 2000; // 100 rows of 20 columns
constexpr int kBigSheetCells = 10000; // 500 rows of 20 columns
constexpr int kColumns = 20;

const char *const kWords[] = {"invoice", "garden",  "meeting", "London", "recipe",
                              "ticket",  "chapter", "budget",  "Monday", "delivery"};

// A budget-like sheet: a bold, filled title row, then rows of a text, numbers and a sum at the
// end, a bordered row every tenth.
void fillSheet(Workbook &book, int cells, bench::Random &random)
{
    Workbook::UpdateGroup group(book);
    Worksheet &sheet = *book.worksheet();
    const int rows = cells / kColumns;
    for (int row = 0; row < rows; ++row) {
        CellFormat format;
        format.bold = row == 0;
        format.background = row == 0 ? 5 : -1;
        if (row % 10 == 9)
            format.border(BorderSide::South) = {true, LineStyle::Thin, 0};
        for (int col = 0; col < kColumns; ++col) {
            sheet.setFormat(row, col, format);
            if (row == 0 || col == 0)
                sheet.setValue(row, col, QString::fromLatin1(random.pick(kWords)));
            else if (col < kColumns - 1)
                sheet.setValue(row, col, random.below(1000000) / 100.0);
            else
                sheet.setFormula(row, col, QStringLiteral("SUM(B%1:S%1)").arg(row + 1));
        }
    }
    sheet.setColumnWidth(0, 120);
}

QByteArray rtfOf(int note)
{
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Note ")
        + QByteArray::number(note) + " with a few words of text about the sheet below.\\par}";
}

// A notebook of kNotes top-level notes; with sheets, each note holds a 2,000-cell sheet.
QString writeNotebook(const QString &path, bool withSheets, bench::Random &random)
{
    NotebookXml xml;
    QList<TreeEntry> entries;
    for (int id = 1; id <= kNotes; ++id) {
        entries.append({QStringLiteral("Note %1").arg(id), 0, id, -1, 0});
        NoteRecords::writeNote(xml, id, rtfOf(id));
        NoteRecords::writePicture(xml, id, QByteArray());
        NoteRecords::writeSettings(xml, id, {withSheets ? 2 : 0, 27, 101, 1, QString(), 227});
        NoteRecords::writeTasks(
            xml, id,
            {{false,
              QStringLiteral("Check the figures"),
              {QStringLiteral("01/02/2026"), QStringLiteral("02/02/2026"), QStringLiteral("Low"),
               QStringLiteral("notes"), QStringLiteral("0")}}});
        if (withSheets) {
            Workbook book;
            fillSheet(book, kSheetCells, random);
            NoteRecords::writeSheet(xml, id, SheetRecord::encode(book));
        }
    }
    TreeRecords::write(xml, kNotes, entries);
    NotebookFile::save(path, xml);
    return path;
}

struct Figures
{
    double open = 0;
    double save = 0;
    qint64 bytes = 0;
};

Figures openAndSave(const QString &path)
{
    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    Figures figures;
    figures.open = bench::bestOfRuns(3, [&] { window.notebook().OpenDocument(path); });
    const QString copy = path + QStringLiteral(".saved");
    figures.save = bench::bestOfRuns(3, [&] { window.notebook().SaveDocument(copy); });
    figures.bytes = QFileInfo(copy).size();
    if (!dialogs.errors.isEmpty())
        std::printf("  errors: %s\n", qPrintable(dialogs.errors.join(u' ')));
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::Random random(20261213);

    // "--switch-only" leaves out the 500-note notebook.
    const bool switchOnly = argc > 1 && QByteArray(argv[1]) == "--switch-only";
    if (!switchOnly) {
    std::printf("Notebook of %d notes, each with a %d-cell sheet, against the same without "
                "sheets\n",
                kNotes, kSheetCells);
    const Figures plain
        = openAndSave(writeNotebook(dir.filePath(QStringLiteral("plain.mqdPrime")), false, random));
    const Figures sheets
        = openAndSave(writeNotebook(dir.filePath(QStringLiteral("sheets.mqdPrime")), true, random));
    std::printf("  file size      %10.1f KB  %10.1f KB  ratio %.2f\n", plain.bytes / 1024.0,
                sheets.bytes / 1024.0, double(sheets.bytes) / double(plain.bytes));
    std::printf("  open           %10.1f ms  %10.1f ms  ratio %.2f\n", plain.open * 1e3,
                sheets.open * 1e3, sheets.open / plain.open);
    std::printf("  save           %10.1f ms  %10.1f ms  ratio %.2f\n", plain.save * 1e3,
                sheets.save * 1e3, sheets.save / plain.save);
    }

    // A note with a 10,000-cell sheet and a small note beside it.
    Workbook big;
    fillSheet(big, kBigSheetCells, random);
    const QString sheetFile = dir.filePath(QStringLiteral("big.xlsx"));
    {
        QFile out(sheetFile);
        out.open(QIODevice::WriteOnly);
        out.write(XlsxWriter::write(big));
    }
    NotebookXml xml;
    TreeRecords::write(
        xml, 2,
        {{QStringLiteral("Small"), 0, 1, -1, 0}, {QStringLiteral("Big sheet"), 0, 2, -1, 0}});
    NoteRecords::writeNote(xml, 1, rtfOf(1));
    NoteRecords::writeNote(xml, 2, rtfOf(2));
    NoteRecords::writeSheet(xml, 2, SheetRecord::encode(big));
    const QString notebook = dir.filePath(QStringLiteral("big.mqdPrime"));
    NotebookFile::save(notebook, xml);

    ScriptedDialogs dialogs;
    TfrmMain window(dialogs);
    window.show();
    window.notebook().OpenDocument(notebook);
    QTreeWidget &tree = *window.tvNotesMaster();
    const double switching = bench::bestOfRuns(
        5, [&] { tree.setCurrentItem(tree.topLevelItem(1)); },
        [&] { tree.setCurrentItem(tree.topLevelItem(0)); });
    const double fromFile = bench::bestOfRuns(
        5, [&] { window.grid().loadFromFile(sheetFile); }, [&] { window.grid().clearGrid(); });
    if (window.grid().worksheet().cells().size() != big.worksheet()->cells().size())
        std::printf("  the loaded sheet differs!\n");
    std::printf("Switching to a note with a %d-cell sheet  %8.1f ms\n", kBigSheetCells,
                switching * 1e3);
    std::printf("Loading that sheet from its own xlsx file   %8.1f ms\n", fromFile * 1e3);
    std::printf("  ratio switch / file load  %.2f\n", switching / fromFile);
    // Where a switch spends its time: reading the record, and showing the read workbook.
    const QByteArray record = SheetRecord::encode(big);
    const double decode = bench::bestOfRuns(5, [&] {
        Workbook loaded;
        SheetRecord::decode(loaded, record);
    });
    const double show = bench::bestOfRuns(
        5,
        [&] {
            Workbook loaded;
            SheetRecord::decode(loaded, record);
            window.grid().loadWorkbook(loaded);
        },
        [&] { window.grid().clearGrid(); });
    std::printf("  of which: read the record %.1f ms, read and show it in the grid %.1f ms\n",
                decode * 1e3, show * 1e3);
    if (!dialogs.errors.isEmpty())
        std::printf("  errors: %s\n", qPrintable(dialogs.errors.join(u' ')));
    return 0;
}
