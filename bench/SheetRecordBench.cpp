// What the window's thread spends on a note's large sheet (100,000 rows of 5 columns):
//   the record asked for by the autosave or the recovery copy, made there (as before) against
//   the copy of the sheet that is all the window's thread does now (the worker writes it), and
//   the record asked for once the worker made it;
//   switching to the note: its record read into the grid, and going back to it from another
//   note, which takes the sheet kept aside.
// Each figure is the best of a few runs, since the cores are shared. Prints figures and ratios;
// never fails.

#include "BenchSupport.h"

#include "Grid.h"
#include "NoteSheet.h"
#include "SheetRecord.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kRows = 100000;

void fill(Workbook &book)
{
    bench::Random random(26);
    const char *const words[] = {"invoice", "garden", "meeting", "London", "recipe"};
    const Workbook::UpdateGroup group(book);
    Worksheet &sheet = *book.worksheet();
    for (int row = 0; row < kRows; ++row) {
        sheet.setValue(row, 0, QString::fromLatin1(random.pick(words)));
        sheet.setValue(row, 1, random.below(1000000) / 100.0);
        sheet.setValue(row, 2, random.below(1000000) / 100.0);
        sheet.setValue(row, 3, double(45000 + random.below(1000)));
        sheet.setFormula(row, 4, QStringLiteral("B%1*C%1").arg(row + 1));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Grid grid;
    NoteSheet noteSheet(grid);
    fill(grid.workbook());
    int edit = 0;
    const auto change = [&] { grid.worksheet().setCellInput(0, 1, QString::number(++edit)); };

    const double here = bench::bestOfRuns(
        3, [&] { noteSheet.record(); }, change);
    std::unique_ptr<Workbook> copied; // freed outside the timing: the worker frees it
    const double copy = bench::bestOfRuns(
        3, [&] { copied = grid.workbook().copy(); }, [&] { copied.reset(); });
    double waited = 0;
    const double ready = bench::bestOfRuns(
        3, [&] { noteSheet.record(); },
        [&] {
            change();
            const auto start = std::chrono::steady_clock::now();
            QDeadlineTimer deadline(120000);
            while (!noteSheet.recordReady() && !deadline.hasExpired())
                QTest::qWait(10);
            waited
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    const QByteArray record = noteSheet.record();
    Workbook small;
    small.worksheet()->setCellInput(0, 0, QStringLiteral("another note"));
    const QByteArray other = SheetRecord::encode(small);
    small.worksheet()->setCellInput(0, 0, QStringLiteral("a third note"));
    const QByteArray third = SheetRecord::encode(small);
    // Shown first: the record is read. Shown again after another note: the sheet kept is taken.
    const double load = bench::bestOfRuns(
        3, [&] { noteSheet.load(record); },
        [&] {
            noteSheet.load(other);
            noteSheet.load(third);
        });
    const double back = bench::bestOfRuns(
        3, [&] { noteSheet.load(record); }, [&] { noteSheet.load(other); });

    std::printf("sheet of %d rows x 5 columns, record %.1f MB\n", kRows, record.size() / 1e6);
    std::printf("  record made on the window's thread (before):  %8.1f ms\n", here * 1e3);
    std::printf("  copy for the worker (window's thread now):    %8.1f ms  (%.2f of before)\n",
                copy * 1e3, copy / here);
    std::printf("  record asked once the worker made it:         %8.3f ms\n", ready * 1e3);
    std::printf("  pause to the record made (idle delay %d ms):  %8.1f ms\n", NoteSheet::kIdleMs,
                waited * 1e3);
    std::printf("  switching to the note, its record read:       %8.1f ms\n", load * 1e3);
    std::printf("  switching back to it, the sheet kept:         %8.1f ms  (%.2f of read)\n",
                back * 1e3, back / load);
    return 0;
}
