#include "TextCommands.h"

#include "AppError.h"
#include "Output.h"
#include "RichTextFile.h"
#include "RtfWriter.h"
#include "SoundCode.h"
#include "SpellDictionary.h"
#include "TextWords.h"
#include "WordCount.h"

#include <QFont>
#include <QTextDocument>

namespace TextCommands {

int wordcount(const QString &file)
{
    // The note as the editor holds it, saved as the editor saves it, rendered as the hidden
    // scratch editor renders the rewritten RTF.
    QTextDocument note;
    note.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    RichTextFile::load(file, note);
    QTextDocument scratch;
    RichTextFile::loadBytes(WordCount::rewriteRtf(rtf::RtfWriter::write(note)), scratch);
    writeLine(QString::number(WordCount::countRenderedText(scratch.toRawText())));
    return 0;
}

int soundcode(const QStringList &words)
{
    for (const QString &word : words) {
        if (word.isEmpty())
            throw AppError(QStringLiteral("an empty word has no sound code"));
    }
    for (const QString &word : words)
        writeLine(SoundCode(word));
    return 0;
}

int suggest(const QString &dictionaryFile, const QString &word)
{
    SpellDictionary dictionary;
    dictionary.loadFile(dictionaryFile);
    for (const QString &suggestion : dictionary.rankedSuggestionsFor(TrimControls(word).toString()))
        writeLine(suggestion);
    return 0;
}

} // namespace TextCommands
