#include "SheetCommands.h"

#include "NoteRecords.h"
#include "NotebookCommands.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "Output.h"
#include "OutputGuard.h"
#include "SheetDump.h"
#include "SheetFile.h"
#include "SheetRecord.h"
#include "Workbook.h"

namespace SheetCommands {

int dump(const QString &path)
{
    Workbook workbook;
    SheetFile::load(workbook, path);
    writeOut(SheetDump::dump(*workbook.worksheet()).toUtf8());
    return 0;
}

int noteSheet(const QString &file, int nodeId)
{
    const NotebookXml xml = NotebookFile::load(file);
    NotebookCommands::requireNote(xml, nodeId);
    const std::optional<QByteArray> record = NoteRecords::readSheet(xml, nodeId);
    if (!record)
        return 3;
    Workbook workbook;
    SheetRecord::decode(workbook, *record);
    writeOut(SheetDump::dump(*workbook.worksheet()).toUtf8());
    return 0;
}

int convert(const QString &in, const QString &out, bool force)
{
    OutputGuard::check(out, {in}, OutputGuard::sheetKind(out), force);
    Workbook workbook;
    const QString lost = SheetFile::load(workbook, in).message();
    SheetFile::save(workbook, out);
    if (!lost.isEmpty())
        std::fprintf(stderr, "%s\n", lost.toLocal8Bit().constData());
    return 0;
}

} // namespace SheetCommands
