#pragma once

#include <QString>

struct CellFormat;
class Worksheet;

// A sheet as text for scripts and tests: one line per non-empty cell, A1-style address, TAB,
// value, TAB, formula, TAB, format summary.
namespace SheetDump {

// "b i u s font=Arial size=12 halign=2 valign=0 bg=5 borders=N:thin,S:double:8"; the colour of a
// border is added when it is not palette entry 0.
QString formatSummary(const CellFormat &format);
QString dump(const Worksheet &sheet);

} // namespace SheetDump
