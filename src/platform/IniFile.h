#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A settings file in INI form, read whole into memory and written whole by save().
//
// Reading never fails: a missing or unreadable file simply has no values. Lines are "[Section]"
// and "key=value" (names and values trimmed of surrounding blanks). A line that is neither (a
// comment, a key outside any section, a key that came before, a line with a NUL or other control
// byte) gives no value but is kept and written back as it was, in its place, so that a bad line
// costs only itself and a save never leaves the file with less than it held. Each line is UTF-8,
// or Latin-1 when it is not valid UTF-8; a leading byte order mark is skipped. When a section
// occurs twice, the later one is merged into the first.
//
// A file that exists but cannot be read (a folder, a pipe, a device, a file larger than
// kMaxFileBytes, no permission) is never written: save() then throws and leaves it alone.
//
// Section and key names are matched without regard to case (Unicode case folding) and to
// surrounding blanks; the spelling of the first writing is kept. Sections and keys stay in the
// order they were first read or written, and writing an existing key replaces its value in place,
// so a saved file differs from the one read only where values changed.
//
// Writing a name or value the file could not give back (a value with a line break, a section
// name with "]" or a line break, a key name that is empty, starts with "[" or contains "=" or a
// line break) throws AppError and changes nothing. Values are stored trimmed, as reading the
// file would return them.
class IniFile
{
public:
    // Settings are a few kilobytes; this leaves room for thousands of styles and refuses what
    // cannot be a settings file.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

    explicit IniFile(const QString &path);
    // Does not save: callers call save() and handle its error. Unsaved changes are dropped.
    ~IniFile() = default;

    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;
    IniFile(IniFile &&) = default;
    IniFile &operator=(IniFile &&) = default;

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // Decimal with an optional sign, or hexadecimal after "0x"; anything else, and numbers
    // outside the range of int, give defaultValue.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Any integer other than 0 is true, 0 is false; a value that is no integer gives defaultValue.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Written as "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    void eraseSection(const QString &section);

    // The values of the keys "1" to "Count" in their numeric order, leaving out missing numbers.
    // Takes time in proportion to the section's size whatever "Count" claims.
    QStringList readNumberedList(const QString &section) const;
    // Sets "Count" to the number of items, writes them as "1" to "Count" and removes keys with
    // higher numbers. Other keys of the section stay.
    void writeNumberedList(const QString &section, const QStringList &items);

    // Whether a write, erase or list changed a value since reading or the last save.
    bool isChanged() const { return m_changed; }
    // Writes the whole file atomically, creating its folder if needed, when something changed
    // and the text differs from the file's; otherwise leaves the file untouched. Throws AppError
    // naming the file when it cannot be written or could not be read; the file and this object
    // then stay as they were.
    void save();

private:
    // A key and its value, or (with `kept` set) a line that gives no value and is written back
    // as it was read.
    struct Entry
    {
        QString key;
        QString value;
        QByteArray kept;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> keyIndex; // folded key -> position in entries
    };

    void parse(QByteArrayView bytes);
    void parseLine(QByteArrayView line, Section *&current);
    QByteArray serialized() const;

    const Section *findSection(const QString &section) const;
    Section &sectionForWriting(const QString &section);
    const QString *findValue(const QString &section, const QString &key) const;
    // Stores a value whose names and text are already checked.
    void setValue(Section &section, const QString &key, const QString &value);

    void checkSectionName(const QString &section) const;
    void checkKeyName(const QString &section, const QString &key) const;
    void checkValue(const QString &section, const QString &key, const QString &value) const;

    QString m_path;
    QString m_unreadable; // why an existing file could not be read; empty when it was
    QByteArray m_read; // the bytes read, to leave the file alone when a save would not change it
    QList<QByteArray> m_preamble; // lines before the first section
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded section name -> position in m_sections
    bool m_changed = false;
};
