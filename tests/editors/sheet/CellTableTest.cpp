// Cell blocks on the clipboard: tab-separated text and HTML tables, as spreadsheet programs
// write and read them.
#include "CellTable.h"

#include <gtest/gtest.h>

namespace {

using Rows = CellTable::Rows;

QString show(const Rows &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines << u'[' + row.join(u'|') + u']';
    return lines.join(u' ');
}

TEST(CellTableTest, TabSeparatedTextRoundTripsFieldsThatNeedQuoting)
{
    const struct
    {
        Rows rows;
        const char *tsv;
    } cases[] = {
        {{{"a", "b"}, {"1", "2"}}, "a\tb\n1\t2\n"},
        {{{"tab\there", "line\nbreak"}}, "\"tab\there\"\t\"line\nbreak\"\n"},
        {{{"\"quoted\"", "say \"hi\""}}, "\"\"\"quoted\"\"\"\tsay \"hi\"\n"},
        {{{"", "", "c"}, {"d", "", ""}}, "\t\tc\nd\t\t\n"},
    };
    for (const auto &c : cases) {
        const QString tsv = CellTable::toTsv(c.rows);
        EXPECT_EQ(tsv, QString::fromUtf8(c.tsv));
        EXPECT_EQ(show(CellTable::fromTsv(tsv)), show(c.rows)) << c.tsv;
    }
}

TEST(CellTableTest, ReadsTextFromOtherProgramsLineEndingsAndAMissingLastBreak)
{
    EXPECT_EQ(show(CellTable::fromTsv(QStringLiteral("a\tb\r\nc\td"))),
              QStringLiteral("[a|b] [c|d]"));
    EXPECT_EQ(show(CellTable::fromTsv(QStringLiteral("one"))), QStringLiteral("[one]"));
    EXPECT_TRUE(CellTable::fromTsv(QString()).isEmpty());
}

// What LibreOffice Calc puts on the clipboard as text/html for a copied range (trimmed).
const char *const kCalcHtml = R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN">
<html><head><meta http-equiv="content-type" content="text/html; charset=utf-8"/>
<title></title><style type="text/css">body,div,table,thead,tbody,tfoot,tr,th,td,p { font-family:"Liberation Sans"; }</style>
</head><body>
<table cellspacing="0" border="0">
	<colgroup width="85"></colgroup>
	<colgroup span="2" width="85"></colgroup>
	<tr>
		<td height="17" align="left">Fish &amp; chips</td>
		<td align="right" sdval="1234.5" sdnum="1033;0;#,##0.00">1,234.50</td>
		<td align="right" sdval="1" sdnum="1033;0;BOOLEAN">TRUE</td>
	</tr>
	<tr>
		<td height="17" align="left"><b><i>bold</i> text</b></td>
		<td align="left">two<br>lines</td>
		<td align="left"><br></td>
	</tr>
	<tr>
		<td colspan=2 height="17" align="center" valign=middle>merged</td>
		<td rowspan=2 align="left">tall</td>
	</tr>
	<tr>
		<td align="right" sdval="45000" sdnum="1033;1033;MM/DD/YY">03/15/23</td>
		<td>&lt;tag&gt;&nbsp;x</td>
	</tr>
</table>
</body></html>)";

TEST(CellTableTest, ReadsTheTableLibreOfficeCopies)
{
    const Rows rows = CellTable::fromHtml(QString::fromUtf8(kCalcHtml));
    EXPECT_EQ(show(rows),
              QStringLiteral("[Fish & chips|1234.5|TRUE] [bold text|two\nlines|] "
                             "[merged||tall] [45000|<tag> x|]"));
}

TEST(CellTableTest, HtmlWeWriteReadsBackWithExactNumbers)
{
    const Rows texts {{"a<b", "1,234.50"}, {"x\ny", ""}};
    const Rows numbers {{"", "1234.5"}, {"", ""}};
    const QString html = CellTable::toHtml(texts, numbers);
    EXPECT_TRUE(html.contains(QStringLiteral("sdval=\"1234.5\"")));
    EXPECT_EQ(show(CellTable::fromHtml(html)), QStringLiteral("[a<b|1234.5] [x\ny|]"));
    EXPECT_TRUE(CellTable::fromHtml(QStringLiteral("<p>no table</p>")).isEmpty());
}

} // namespace
