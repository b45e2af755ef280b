#pragma once

#include <QByteArray>
#include <QString>

// The word count of a note. The note's RTF is rewritten so that typographic quotes and the
// escaped ellipsis become plain quotes and dots, a rich text control renders the result, and the
// words of the rendered text are counted.
namespace WordCount {

// The RTF as it goes to the rendering control: every line ended by CR LF, the last one included,
// then the quote and ellipsis control words (with or without their delimiting space, in any
// letter case) replaced by ASCII quotes and three full stops.
QByteArray rewriteRtf(const QByteArray &rtf);

// The number of words of text as a rich text control gives it when all is selected: paragraph
// breaks (U+2029) separate words like line feeds; a soft line break (U+2028) is the control
// character 11, which belongs to words; embedded objects (U+FFFC) are left out.
int countRenderedText(QString text);

} // namespace WordCount
