// The sheet's files and formulas: saving and loading a 10,000-row, 26-column sheet as xlsx and
// ods (xls and csv alongside), recalculating 10,000 formulas of three kinds, and editing one
// cell with 10 dependents among 100,000 formulas. Where LibreOffice is installed, our ods save
// is set against LibreOffice's: the time of its conversion of the sheet's xlsx to ods less the
// time of converting a one-cell xlsx (its start-up). The floor of
// loading, measured in the same run, is unzipping every part and tokenising its XML with
// QXmlStreamReader, which any reader must do. Each figure is the best of a few runs. Prints
// figures and ratios; never fails.

#include "BenchSupport.h"

#include "SheetFile.h"
#include "Workbook.h"
#include "ZipReader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 26;

const char *const kWords[] = {"invoice", "garden",  "meeting", "London", "recipe",
                              "ticket",  "chapter", "budget",  "Monday", "delivery"};

// Numbers and short texts, a bold header row and a few filled and bordered cells.
void fillSheet(Workbook &book, bench::Random &random)
{
    Workbook::UpdateGroup group(book);
    Worksheet &sheet = *book.worksheet();
    CellFormat header;
    header.bold = true;
    header.background = 5;
    CellFormat boxed;
    boxed.border(BorderSide::South) = {true, LineStyle::Thin, 0};
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            if (row == 0 || random.chance(30))
                sheet.setValue(row, col,
                               QString::fromLatin1(random.pick(kWords)) + QString::number(col));
            else
                sheet.setValue(row, col, random.below(1000000) / 100.0);
            if (row == 0)
                sheet.setFormat(row, col, header);
            else if (random.chance(5))
                sheet.setFormat(row, col, boxed);
        }
    }
}

double unzipAndTokenise(const QByteArray &bytes)
{
    return bench::bestOfRuns(3, [&] {
        const ZipReader zip(bytes, QStringLiteral("bench"));
        qint64 tokens = 0;
        for (const QString &name : zip.entryNames()) {
            QXmlStreamReader xml(zip.read(name));
            while (!xml.atEnd()) {
                xml.readNext();
                ++tokens;
            }
        }
        if (tokens == 0)
            std::puts("no tokens");
    });
}

struct FileTimes
{
    double save, load;
};

FileTimes fileFigures(const char *extension, Workbook &book, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("bench.") + QLatin1String(extension));
    const double save = bench::bestOfRuns(3, [&] { SheetFile::save(book, path); });
    double load = 0;
    {
        Workbook loaded;
        load = bench::bestOfRuns(3, [&] { SheetFile::load(loaded, path); });
        if (loaded.worksheet()->usedRange() != book.worksheet()->usedRange())
            std::printf("  %s: loaded sheet differs!\n", extension);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    std::printf("%-5s save %7.3f s   load %7.3f s   file %6.2f MB", extension, save, load,
                bytes.size() / 1e6);
    if (ZipReader::looksLikeZip(bytes)) {
        const double floor = unzipAndTokenise(bytes);
        std::printf("   load / (unzip + tokenise %.3f s) = %.2f", floor, load / floor);
    }
    std::printf("\n");
    return {save, load};
}

// The best of a few headless conversions by LibreOffice, with a profile of its own made before.
double libreOfficeConversion(const QString &soffice, const QTemporaryDir &dir, const QString &in,
                             const char *format)
{
    const QStringList arguments
        = {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
           QStringLiteral("--headless"),
           QStringLiteral("--convert-to"),
           QLatin1String(format),
           QStringLiteral("--outdir"),
           dir.filePath(QStringLiteral("converted")),
           in};
    bool failed = false;
    const double best = bench::bestOfRuns(3, [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(soffice, arguments);
        failed |= !process.waitForFinished(-1) || process.exitCode() != 0;
    });
    if (failed)
        std::printf("  soffice failed to convert %s\n", qPrintable(in));
    return best;
}

void libreOfficeFigures(Workbook &book, double odsSave, const QTemporaryDir &dir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("ods save against LibreOffice: soffice not found, skipped\n");
        return;
    }
    const QString sheet = dir.filePath(QStringLiteral("lo-sheet.xlsx"));
    const QString oneCell = dir.filePath(QStringLiteral("lo-one.xlsx"));
    SheetFile::save(book, sheet);
    Workbook one;
    one.worksheet()->setValue(0, 0, 1.0);
    SheetFile::save(one, oneCell);
    libreOfficeConversion(soffice, dir, oneCell, "ods"); // makes its profile
    const double startUp = libreOfficeConversion(soffice, dir, oneCell, "ods");
    const double toOds = libreOfficeConversion(soffice, dir, sheet, "ods");
    const double toCsv = libreOfficeConversion(soffice, dir, sheet, "csv");
    const double libreOffice = toOds - startUp;
    std::printf("LibreOffice xlsx -> ods %.3f s, one cell %.3f s: load and ods save after start-up "
                "%.3f s; our ods save %.3f s = %.2f x LibreOffice's\n",
                toOds, startUp, libreOffice, odsSave, odsSave / libreOffice);
    std::printf("  (LibreOffice xlsx -> csv %.3f s: its ods writing alone, ods - csv conversion, "
                "%.3f s; ours = %.2f x that)\n",
                toCsv, toOds - toCsv, odsSave / (toOds - toCsv));
}

// Gnumeric's converter reading the same xlsx and writing it as csv, start-up included, when it
// is installed: what a user waits for with another program.
void peerFigures(const QTemporaryDir &dir, double xlsxLoad)
{
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (ssconvert.isEmpty()) {
        std::printf("ssconvert not installed: no comparison with Gnumeric\n");
        return;
    }
    bool ran = true;
    const double convert = bench::bestOfRuns(3, [&] {
        QProcess process;
        process.start(ssconvert,
                      {dir.filePath(QStringLiteral("bench.xlsx")),
                       dir.filePath(QStringLiteral("ssconvert.csv"))});
        ran = ran && process.waitForFinished(-1) && process.exitCode() == 0;
    });
    if (!ran) {
        std::printf("ssconvert failed\n");
        return;
    }
    std::printf("xlsx load %.3f s / ssconvert xlsx to csv %.3f s = %.2f\n", xlsxLoad, convert,
                xlsxLoad / convert);
}

// Recalculation of kRows formulas in column B over numbers in column A, against the floor of
// reading every input cell once through the cell store.
void recalcFigures(bench::Random &random, const char *what,
                   const std::function<QString(int row)> &formula)
{
    Workbook book;
    {
        Workbook::UpdateGroup group(book);
        Worksheet &sheet = *book.worksheet();
        for (int row = 0; row < kRows; ++row) {
            sheet.setValue(row, 0, random.below(1000) / 10.0);
            sheet.setFormula(row, 1, formula(row));
        }
    }
    const double recalc = bench::bestOfRuns(3, [&] { book.recalculate(); });
    double sum = 0;
    const double floor = bench::bestOfRuns(3, [&] {
        for (int row = 0; row < kRows; ++row)
            sum += book.worksheet()->value(row, 0).toDouble();
    });
    std::printf("recalculate %d formulas, %-32s %7.4f s (%5.2f us each), last %s, "
                "/ reading the inputs %.4f s = %.1f\n",
                kRows, what, recalc, recalc / kRows * 1e6,
                qPrintable(book.worksheet()->displayText(kRows - 1, 1)), floor, recalc / floor);
}

// One edited cell read by 10 formulas, among 100,000 formulas: only those 10 are calculated.
void editFigures(bench::Random &random)
{
    constexpr int formulas = 100000;
    Workbook book;
    Worksheet &sheet = *book.worksheet();
    {
        Workbook::UpdateGroup group(book);
        for (int row = 0; row < formulas - 10; ++row) {
            sheet.setValue(row, 0, random.below(1000) / 10.0);
            sheet.setFormula(row, 1,
                             row % 2 ? QStringLiteral("A%1*2+1").arg(row + 1)
                                     : QStringLiteral("SUM(A%1:A%2)").arg(row + 1).arg(row + 5));
        }
        for (int i = 0; i < 10; ++i)
            sheet.setFormula(i, 3, QStringLiteral("C1*%1+D%2").arg(i + 1).arg(i == 0 ? 20 : i));
    }
    const double full = bench::bestOfRuns(3, [&] { book.recalculate(); });
    int next = 0;
    const double edit
        = bench::bestOfRuns(20, [&] { sheet.setCellInput(0, 2, QString::number(++next)); });
    std::printf("%d formulas: full recalculation %.4f s; editing a cell with 10 dependents "
                "%.1f us (D10 = %s); full / edit = %.0f\n",
                formulas, full, edit * 1e6, qPrintable(sheet.displayText(9, 3)), full / edit);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::Random random(7);
    Workbook book;
    const double fill = bench::bestOfRuns(1, [&] { fillSheet(book, random); });
    std::printf("sheet of %d rows x %d columns, %zu cells, filled in %.3f s\n", kRows, kColumns,
                book.worksheet()->cells().size(), fill);
    QTemporaryDir dir;
    const FileTimes xlsx = fileFigures("xlsx", book, dir);
    const FileTimes ods = fileFigures("ods", book, dir);
    for (const char *extension : {"xls", "csv"})
        fileFigures(extension, book, dir);
    peerFigures(dir, xlsx.load);
    libreOfficeFigures(book, ods.save, dir);
    recalcFigures(random, "independent (A<n>*2+1):", [](int row) {
        return QStringLiteral("A%1*2+1").arg(row + 1);
    });
    recalcFigures(random, "a chain with 10-cell sums:", [](int row) {
        return row == 0
            ? QStringLiteral("A1")
            : QStringLiteral("B%1+SUM(A%2:A%3)/10").arg(row).arg(std::max(1, row - 8)).arg(row + 1);
    });
    recalcFigures(random, "lookups (VLOOKUP in 100 rows):", [](int row) {
        return QStringLiteral("VLOOKUP(A%1,A$1:A$100,1,TRUE)+ROUND(A%1/3,2)").arg(row + 1);
    });
    editFigures(random);
    return 0;
}
