#include "FunctionTable.h"

#include <QHash>

#include <vector>

namespace {

struct Registry
{
    std::vector<FunctionInfo> functions;
    QHash<QString, int> index;

    Registry()
    {
        for (auto group : {FunctionTable::mathFunctions(), FunctionTable::statisticsFunctions(),
                           FunctionTable::logicFunctions(), FunctionTable::textFunctions(),
                           FunctionTable::dateFunctions(), FunctionTable::lookupFunctions(),
                           FunctionTable::financialFunctions(),
                           FunctionTable::trigonometryFunctions(),
                           FunctionTable::numeralFunctions(), FunctionTable::databaseFunctions(),
                           FunctionTable::subtotalFunctions(), FunctionTable::matrixFunctions(),
                           FunctionTable::infoFunctions()})
            for (const FunctionInfo &info : group) {
                index.insert(QString::fromLatin1(info.name), int(functions.size()));
                functions.push_back(info);
            }
    }
};

const Registry &registry()
{
    static const Registry instance;
    return instance;
}

} // namespace

namespace FunctionTable {

int find(QStringView name)
{
    QString upper = name.toString().toUpper();
    // "_xlfngnumeric." is how Gnumeric marks the newer functions it writes to xlsx.
    for (const char *prefix :
         {"_XLFN._XLWS.", "_XLFN.", "_XLWS.", "COM.MICROSOFT.", "_XLFNGNUMERIC."})
        if (upper.startsWith(QLatin1String(prefix)))
            upper.remove(0, qsizetype(strlen(prefix)));
    return registry().index.value(upper, -1);
}

const FunctionInfo &at(int index)
{
    return registry().functions.at(size_t(index));
}

} // namespace FunctionTable
