#pragma once

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>

class QTextDocument;

// The documents of the notes the user left, kept with their undo history so that coming back to
// a note brings back its history too. A document is kept together with the hash of the RTF that
// was stored from it: it is given back only for the same RTF, so a note whose record changed in
// the meantime is loaded afresh. The least recently left ones go first beyond a count and a
// total size.
class NoteHistories
{
public:
    NoteHistories();
    ~NoteHistories();

    static std::uint64_t hashOf(const QByteArray &rtf);

    // Keeps document as the history of note key, stored as RTF with the given hash.
    void keep(int key, std::unique_ptr<QTextDocument> document, std::uint64_t rtfHash, int caret);
    // The document of note key when it was stored as exactly rtf; it leaves the store.
    struct Taken
    {
        std::unique_ptr<QTextDocument> document;
        int caret = 0;
    };
    Taken take(int key, const QByteArray &rtf);
    void clear();
    int size() const { return static_cast<int>(m_entries.size()); }

    static constexpr int kMaxDocuments = 32;
    static constexpr qsizetype kMaxCharacters = 8 * 1024 * 1024;

private:
    struct Entry
    {
        std::unique_ptr<QTextDocument> document;
        std::uint64_t rtfHash = 0;
        int caret = 0;
        std::uint64_t keptAt = 0;
    };
    void trim();

    std::map<int, Entry> m_entries;
    std::uint64_t m_clock = 0;
};
