#pragma once

#include <QByteArray>

// Notebook XML nested as deep as the tests need, for the limits of the readers.

// Elements nested inside the record "Note1" of the root: the record and levels - 1 more.
inline QByteArray nestedRecordXml(int levels)
{
    return "<JotpadDocument><Note1>" + QByteArray("<x>").repeated(levels - 1)
        + QByteArray("</x>").repeated(levels - 1) + "</Note1></JotpadDocument>";
}

// A chain of notes, each the only child of the one before: levels notes titled n0, n1, ... with
// ids 1, 2, ..., the deepest at level levels - 1.
inline QByteArray chainTreeXml(int levels)
{
    QByteArray xml = "<JotpadDocument><Tree><Settings IDX='" + QByteArray::number(levels)
        + "' Count='" + QByteArray::number(levels) + "'/>";
    for (int i = 0; i < levels; ++i)
        xml += "<Tree" + QByteArray::number(i) + " Text='n" + QByteArray::number(i) + "' Level='"
            + QByteArray::number(i) + "' StateIndex='" + QByteArray::number(i + 1)
            + "' IconIndex='-1' Owner='" + QByteArray::number(i) + "'/>";
    return xml + "</Tree></JotpadDocument>";
}
