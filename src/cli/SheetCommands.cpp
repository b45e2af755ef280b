#include "SheetCommands.h"

#include "Output.h"
#include "SheetDump.h"
#include "SheetFile.h"
#include "Workbook.h"

namespace SheetCommands {

int dump(const QString &path)
{
    Workbook workbook;
    SheetFile::load(workbook, path);
    writeOut(SheetDump::dump(*workbook.worksheet()).toUtf8());
    return 0;
}

int convert(const QString &in, const QString &out)
{
    Workbook workbook;
    SheetFile::load(workbook, in);
    SheetFile::save(workbook, out);
    return 0;
}

} // namespace SheetCommands
