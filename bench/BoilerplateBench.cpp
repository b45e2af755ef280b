// Filling in a large boilerplate: the macros and a few hundred fields of a 1 MB RTF text,
// against the floor of one case-insensitive scan of the same text per macro and field.
#include "BenchSupport.h"
#include "MacroExpansion.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kFields = 200;
constexpr int kUsesPerField = 5;
constexpr qsizetype kTargetSize = 1 << 20;

// RTF source text of about 1 MB: paragraphs of words, the date, time and editor macros here
// and there, and every field used kUsesPerField times, spread over the text.
QString boilerplate()
{
    static const char *const kWords[]
        = {"alpha",  "note",   "\\b bold\\b0", "{\\i lean}", "the",
           "$Date$", "$Time$", "$Editor$",     "plan",       "\\highlight1 x"};
    bench::Random random(7);
    QString text = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n");
    int nextField = 0;
    while (text.size() < kTargetSize) {
        for (int word = 0; word < 12; ++word) {
            text += QString::fromLatin1(random.pick(kWords));
            text += u' ';
        }
        if (random.chance(10)) {
            text += QStringLiteral("@[Field %1]@ ").arg(nextField % kFields);
            ++nextField;
        }
        text += QStringLiteral("\\par\r\n");
    }
    text += u'}';
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString text = boilerplate();
    const qsizetype fieldUses = text.count(QStringLiteral("@["));

    MacroValues values;
    values.editorName = QStringLiteral("bench");
    values.fileName = QStringLiteral("/home/bench/notes.mqdPrime");
    values.version = QStringLiteral("Mindquill v2.0 - Prime - Beta");
    int asked = 0;
    values.askField = [&asked](const QString &name) {
        ++asked;
        return QStringLiteral("value of ") + name;
    };
    QString expanded;
    const double expandTime = bench::bestOfRuns(5, [&] {
        asked = 0;
        expanded = ExpandMacros(text, values).value_or(QString());
    });

    // The floor: one case-insensitive search through the whole text for each of the three
    // highlights, the five macros and every distinct field.
    const int passes = 3 + 5 + asked;
    qsizetype sink = 0;
    const double scanTime = bench::bestOfRuns(
        5, [&] { sink += text.indexOf(QStringLiteral("$NoSuchMacro$"), 0, Qt::CaseInsensitive); });

    std::printf(
        "boilerplate: %.2f MB of RTF, %lld field markers, %d fields asked, result %.2f MB\n",
        double(text.size()) / 1e6, static_cast<long long>(fieldUses), asked,
        double(expanded.size()) / 1e6);
    std::printf("ExpandMacros: %.1f ms\n", expandTime * 1e3);
    std::printf("floor, one case-insensitive scan: %.2f ms; x %d passes = %.1f ms\n",
                scanTime * 1e3, passes, scanTime * passes * 1e3);
    std::printf("ratio ExpandMacros / (passes x scan): %.2f\n", expandTime / (scanTime * passes));
    return sink == 42 ? 1 : 0;
}
