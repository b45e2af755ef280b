// Feeds arbitrary bytes to the notebook reader as a notebook file: the zlib container, the XML
// store, the "Tree" element and every listed note's records, then the same file through
// Notebook::OpenDocument of a main window. Input that begins with '<' is taken as the XML itself
// and packed here, so that mutations reach the XML and the records instead of breaking the
// compressed stream. AppError is how the program refuses a file; anything else (a crash, a
// sanitizer report, a leak, a hang, a broken property below) is a finding.

#include "FuzzSupport.h"
#include "AppError.h"
#include "Base64.h"
#include "NoteRecords.h"
#include "NotebookSearch.h"
#include "Notebook.h"
#include "NotebookContainer.h"
#include "NotebookXml.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "TreeRecords.h"

#include <QApplication>
#include <QEventLoop>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Far below the program's limit, so that a small input cannot make every run allocate a gigabyte.
constexpr qsizetype kInflateLimit = qsizetype(64) << 20;

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "notebook_open_fuzz: %s\n", what);
    std::abort();
}

// One main window for the whole run, with dialogs that never wait: each input is written to
// the file at path, opened in it, and the window is emptied again afterwards.
struct Window
{
    ScriptedDialogs dialogs;
    TfrmMain main{dialogs};
    QString path;
};
Window *window = nullptr;

// What we write, we read back, and writing what we read back gives the same text.
void checkSerializing(const NotebookXml &xml)
{
    const QByteArray once = xml.serialize();
    QByteArray twice;
    try {
        twice = NotebookXml::parse(once).serialize();
    } catch (const AppError &) {
        finding("the XML we wrote does not parse");
    }
    if (twice != once)
        finding("writing the XML read back from our own XML gives different text");
}

// Base64::decode promises QByteArray::fromBase64's result (skipping foreign characters).
void checkBase64(pugi::xml_node record)
{
    const pugi::xml_node text = record.first_child();
    if (text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata)
        return;
    const QByteArray encoded(text.value());
    if (Base64::decode(encoded) != QByteArray::fromBase64(encoded))
        finding("Base64::decode differs from QByteArray::fromBase64");
}

// The tree and the records of every node it lists, as opening and showing notes reads them.
void readRecords(const NotebookXml &xml)
{
    const RebuiltTree tree = TreeRecords::read(xml, 0);
    if (TreeRecords::displayOrder(tree).size() != tree.nodes.size())
        finding("the display order does not list every rebuilt node once");
    for (const RebuiltNode &node : tree.nodes) {
        const int id = node.nodeId;
        checkBase64(xml.element(NoteRecords::name("Note", id)));
        checkBase64(xml.element(NoteRecords::name("Picture", id)));
        try {
            NoteRecords::readNote(xml, id);
            NoteRecords::readPicture(xml, id);
            const pugi::xml_node settings = xml.element(NoteRecords::name("Settings", id));
            const int taskCount = settings ? Xml::attributeInt(settings, "TaskCount") : 0;
            NoteRecords::readTasks(xml, id, taskCount, QStringLiteral("01/02/2025"));
        } catch (const AppError &) {
        }
    }
}

// The XML of the input and the notebook file to open: the input itself when it is a container,
// the packed XML when the input is XML. No XML when the container is refused.
struct Input
{
    QByteArray xml;
    QByteArray file;
};

// A zlib stream of stored (uncompressed) blocks: the fastest way to make a notebook file of XML.
// NotebookContainer::compress would allocate and fill its compressor's tables for every input,
// which under AddressSanitizer took about 40% of the time of the whole run.
QByteArray storedStream(const QByteArray &xml)
{
    QByteArray file("\x78\x01", 2); // deflate, 32 KB window, no dictionary, valid check bits
    qsizetype at = 0;
    do {
        const qsizetype length = std::min<qsizetype>(xml.size() - at, 0xFFFF);
        const bool last = at + length == xml.size();
        const char header[5] = {char(last ? 1 : 0), char(length & 0xFF), char(length >> 8),
                                char(~length & 0xFF), char((~length >> 8) & 0xFF)};
        file.append(header, 5).append(xml.constData() + at, length);
        at += length;
    } while (at < xml.size());
    const uLong adler = adler32(1, reinterpret_cast<const Bytef *>(xml.constData()),
                                static_cast<uInt>(xml.size()));
    const char checksum[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    return file.append(checksum, 4);
}

Input unpack(const QByteArray &bytes)
{
    Input input;
    if (bytes.startsWith('<')) {
        input.xml = bytes;
        input.file = storedStream(bytes);
        return input;
    }
    input.file = bytes;
    try {
        input.xml = NotebookContainer::decompress(bytes, kInflateLimit);
    } catch (const AppError &) {
    }
    return input;
}

// The window indexes a notebook for search on a worker thread, which hands the index back
// through the event queue. Waiting for it here searches every opened input and leaves no build
// running (or result queued) across runs, where the leak check would see it half-way.
void waitForSearchIndex()
{
    NotebookSearch &search = window->main.search();
    while (search.isBuilding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QCoreApplication::processEvents();
}

void openInWindow(const QByteArray &file)
{
    QFile out(window->path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        finding("cannot write the temporary notebook file");
    out.close();
    Notebook &notebook = window->main.notebook();
    try {
        notebook.OpenDocument(window->path);
    } catch (const AppError &) {
    }
    waitForSearchIndex();
    notebook.NewDocument();
    waitForSearchIndex();
    window->dialogs = ScriptedDialogs(); // forget what was shown
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char dictionary[] = "-dict=" MQ_NOTEBOOK_DICTIONARY;
    fuzz::QtArguments &qt = fuzz::start(argc, argv, dictionary);
    // The application and the window live as long as the process: libFuzzer ends the run with
    // exit(), and an application destroyed by exit() while its window exists crashes in Qt.
    new QApplication(qt.argc, qt.argv);
    fuzz::showOnlyCriticalQtMessages();
    static QTemporaryDir dir; // removed at exit
    window = new Window;
    window->path = dir.filePath(QStringLiteral("input.mqdPrime"));
    window->main.show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: reads past the end of the input are caught by AddressSanitizer. The XML store
    // copies the text it parses in place.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const Input input = unpack(bytes);
    if (!input.xml.isNull()) {
        try {
            const NotebookXml xml = NotebookXml::parse(input.xml);
            checkSerializing(xml);
            readRecords(xml);
        } catch (const AppError &) {
        }
    }
    openInWindow(input.file);
    return 0;
}
