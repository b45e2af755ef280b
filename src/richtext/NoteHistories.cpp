#include "NoteHistories.h"

#include <QCryptographicHash>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

NoteHistories::NoteHistories() = default;
NoteHistories::~NoteHistories() = default;

std::uint64_t NoteHistories::hashOf(const QByteArray &rtf)
{
    const QByteArray digest = QCryptographicHash::hash(rtf, QCryptographicHash::Sha1);
    std::uint64_t hash = 0;
    std::memcpy(&hash, digest.constData(), sizeof hash);
    return hash;
}

void NoteHistories::keep(int key, std::unique_ptr<QTextDocument> document, std::uint64_t rtfHash,
                         int caret)
{
    if (!document)
        return;
    document->setParent(nullptr);
    m_entries[key] = Entry{std::move(document), rtfHash, caret, ++m_clock};
    trim();
}

NoteHistories::Taken NoteHistories::take(int key, const QByteArray &rtf)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return {};
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    if (entry.rtfHash != hashOf(rtf))
        return {}; // the record changed since: its old history no longer applies
    return Taken{std::move(entry.document), entry.caret};
}

void NoteHistories::clear()
{
    m_entries.clear();
}

void NoteHistories::trim()
{
    const auto total = [this] {
        qsizetype characters = 0;
        for (const auto &[key, entry] : m_entries)
            characters += entry.document->characterCount();
        return characters;
    };
    while (m_entries.size() > 1
           && (int(m_entries.size()) > kMaxDocuments || total() > kMaxCharacters)) {
        const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                             [](const auto &a, const auto &b) {
                                                 return a.second.keptAt < b.second.keptAt;
                                             });
        m_entries.erase(oldest);
    }
}
