#include "IniFile.h"

#include "AppError.h"
#include "FileIO.h"
#include "InputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

const QString countKey = QStringLiteral("Count");

// The form under which names are looked up.
QString lookupName(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Decimal with an optional sign or "0x" hexadecimal, ASCII digits only, within the range of int.
std::optional<int> parseInteger(QStringView text)
{
    int base = 10;
    bool negative = false;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    } else if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a magnitude so that the lowest int, whose magnitude exceeds the highest,
    // is read too.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 magnitude = 0;
    for (QChar c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return int(negative ? -magnitude : magnitude);
}

// The number of a numbered list key ("1", "2", ...), or 0 for any other key.
int listNumber(const QString &key)
{
    const std::optional<int> number = parseInteger(key);
    return number && *number > 0 && QString::number(*number) == key ? *number : 0;
}

// UTF-8 when the line is valid UTF-8, Latin-1 otherwise.
QString decodedLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// Text has no control bytes but the tab; a line with one is no setting.
bool isText(QByteArrayView line)
{
    return std::none_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; });
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    if (!QFileInfo::exists(path))
        return;
    try {
        m_read = InputFile::readWhole(path, kMaxFileBytes);
    } catch (const AppError &error) {
        m_unreadable = error.message();
        return;
    }
    parse(m_read);
}

void IniFile::parse(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Only a section line adds to m_sections, and it also moves `current`, so the pointer stays
    // valid.
    Section *current = nullptr;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        // A CR LF pair ends one line; a lone CR or LF also ends one.
        start = end + 1;
        if (start < bytes.size() && bytes[end] == '\r' && bytes[start] == '\n')
            ++start;
        parseLine(line, current);
    }
}

void IniFile::parseLine(QByteArrayView bytes, Section *&current)
{
    if (bytes.trimmed().isEmpty())
        return;
    const auto keep = [&] {
        if (current)
            current->entries.append({{}, {}, bytes.toByteArray()});
        else
            m_preamble.append(bytes.toByteArray());
    };
    if (!isText(bytes))
        return keep();
    const QString text = decodedLine(bytes);
    const QStringView line = QStringView(text).trimmed();
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
        current = &sectionForWriting(line.sliced(1, line.size() - 2).trimmed().toString());
        return;
    }
    const qsizetype equals = line.indexOf(u'=');
    if (!current || equals < 0 || line.startsWith(u';') || line.startsWith(u'#'))
        return keep();
    const QString key = line.first(equals).trimmed().toString();
    const QString folded = key.toCaseFolded();
    if (key.isEmpty() || current->keyIndex.contains(folded))
        return keep();
    current->keyIndex.insert(folded, current->entries.size());
    current->entries.append({key, line.sliced(equals + 1).trimmed().toString(), {}});
}

QByteArray IniFile::serialized() const
{
    QByteArray text;
    for (const QByteArray &line : m_preamble)
        text.append(line).append('\n');
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text += '\n';
        text.append('[').append(section.name.toUtf8()).append("]\n");
        for (const Entry &entry : section.entries) {
            if (!entry.kept.isEmpty())
                text.append(entry.kept);
            else
                text.append(entry.key.toUtf8()).append('=').append(entry.value.toUtf8());
            text.append('\n');
        }
    }
    return text;
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    const auto found = m_sectionIndex.constFind(lookupName(section));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

IniFile::Section &IniFile::sectionForWriting(const QString &section)
{
    const QString folded = lookupName(section);
    if (const auto found = m_sectionIndex.constFind(folded); found != m_sectionIndex.cend())
        return m_sections[*found];
    m_sectionIndex.insert(folded, m_sections.size());
    m_sections.append({section.trimmed(), {}, {}});
    return m_sections.back();
}

const QString *IniFile::findValue(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    if (!found)
        return nullptr;
    const auto entry = found->keyIndex.constFind(lookupName(key));
    return entry == found->keyIndex.cend() ? nullptr : &found->entries[*entry].value;
}

void IniFile::setValue(Section &section, const QString &key, const QString &value)
{
    const QString trimmedValue = value.trimmed();
    const QString folded = lookupName(key);
    if (const auto found = section.keyIndex.constFind(folded); found != section.keyIndex.cend()) {
        QString &stored = section.entries[*found].value;
        if (stored == trimmedValue)
            return;
        stored = trimmedValue;
    } else {
        section.keyIndex.insert(folded, section.entries.size());
        section.entries.append({key.trimmed(), trimmedValue, {}});
    }
    m_changed = true;
}

void IniFile::checkSectionName(const QString &section) const
{
    if (section.contains(u']') || hasLineBreak(section))
        throw AppError(QStringLiteral("The section name \"%1\" cannot be stored in the settings "
                                      "file \"%2\".")
                           .arg(section, QDir::toNativeSeparators(m_path)));
}

void IniFile::checkKeyName(const QString &section, const QString &key) const
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'[') || trimmed.contains(u'=')
        || hasLineBreak(key))
        throw AppError(QStringLiteral("The key name \"%1\" in section [%2] cannot be stored in "
                                      "the settings file \"%3\".")
                           .arg(key, section, QDir::toNativeSeparators(m_path)));
}

void IniFile::checkValue(const QString &section, const QString &key, const QString &value) const
{
    if (hasLineBreak(value))
        throw AppError(QStringLiteral("The value of \"%1\" in section [%2] has a line break and "
                                      "cannot be stored in the settings file \"%3\".")
                           .arg(key, section, QDir::toNativeSeparators(m_path)));
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const QString *value = findValue(section, key);
    return value ? *value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString *value = findValue(section, key);
    return value ? parseInteger(*value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString *value = findValue(section, key);
    if (!value)
        return defaultValue;
    const std::optional<int> number = parseInteger(*value);
    return number ? *number != 0 : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkSectionName(section);
    checkKeyName(section, key);
    checkValue(section, key, value);
    setValue(sectionForWriting(section), key, value);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findValue(section, key) != nullptr;
}

void IniFile::eraseSection(const QString &section)
{
    const auto found = m_sectionIndex.constFind(lookupName(section));
    if (found == m_sectionIndex.cend())
        return;
    m_sections.removeAt(*found);
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(m_sections[i].name.toCaseFolded(), i);
    m_changed = true;
}

QStringList IniFile::readNumberedList(const QString &section) const
{
    const Section *found = findSection(section);
    const int count = readInteger(section, countKey, 0);
    if (!found || count <= 0)
        return {};
    // Walks the keys present rather than the numbers claimed, which may be absurdly many.
    QList<std::pair<int, QString>> numbered;
    for (const Entry &entry : found->entries) {
        const int number = listNumber(entry.key);
        if (number > 0 && number <= count)
            numbered.append({number, entry.value});
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList items;
    items.reserve(numbered.size());
    for (const auto &item : std::as_const(numbered))
        items.append(item.second);
    return items;
}

void IniFile::writeNumberedList(const QString &section, const QStringList &items)
{
    checkSectionName(section);
    for (qsizetype i = 0; i < items.size(); ++i)
        checkValue(section, QString::number(i + 1), items[i]);

    Section &target = sectionForWriting(section);
    setValue(target, countKey, QString::number(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        setValue(target, QString::number(i + 1), items[i]);

    const auto stale
        = std::remove_if(target.entries.begin(), target.entries.end(),
                         [&](const Entry &entry) { return listNumber(entry.key) > items.size(); });
    if (stale == target.entries.end())
        return;
    target.entries.erase(stale, target.entries.end());
    target.keyIndex.clear();
    for (qsizetype i = 0; i < target.entries.size(); ++i) {
        if (target.entries[i].kept.isEmpty())
            target.keyIndex.insert(target.entries[i].key.toCaseFolded(), i);
    }
    m_changed = true;
}

void IniFile::save()
{
    if (!m_changed)
        return;
    if (!m_unreadable.isEmpty())
        throw AppError(QStringLiteral("The settings were not saved: the settings file could not "
                                      "be read and is left as it is. %1")
                           .arg(m_unreadable));
    const QByteArray text = serialized();
    if (text != m_read) {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder))
            throw AppError(
                QStringLiteral("Cannot create the folder \"%1\" for the settings file \"%2\".")
                    .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(m_path)));
        FileIO::writeAtomically(m_path, text);
        m_read = text;
    }
    m_changed = false;
}
