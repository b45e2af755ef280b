// Pastes bytes into the note editor as clipboard data of one type, chosen when the target is
// built (MQ_PASTE_MIME_TYPE: "text/html" or "text/rtf"), the way Edit > Paste hands the
// clipboard to the editor; then writes the note as RTF, as leaving the note does.

#include "FuzzSupport.h"
#include "RichTextControl.h"

#include <QApplication>
#include <QByteArray>
#include <QMimeData>

#include <cstdint>
#include <cstdio>

namespace {

// The editor with its paste handler in reach.
class PasteTarget : public RichTextControl
{
public:
    using RichTextControl::insertFromMimeData;
};

PasteTarget *editor = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char dictionary[] = "-dict=" MQ_PASTE_DICTIONARY;
    fuzz::QtArguments &qt = fuzz::start(argc, argv, dictionary);
    // Lives as long as the process: libFuzzer ends the run with exit().
    new QApplication(qt.argc, qt.argv);
    fuzz::showOnlyCriticalQtMessages();
    editor = new PasteTarget;
    editor->resize(600, 400);
    editor->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QMimeData clipboard;
    clipboard.setData(QStringLiteral(MQ_PASTE_MIME_TYPE),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    editor->clearContent();
    editor->insertFromMimeData(&clipboard);
    editor->rtf();
    return 0;
}
