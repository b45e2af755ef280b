#pragma once

#include <QByteArray>
#include <QString>

#include <stop_token>

// A regular file opened for reading. A folder, pipe, device or socket is refused before a byte is
// read, so that a FIFO cannot block the program and /dev/zero cannot fill its memory; the size is
// known before reading and what is read never goes past it. Failures throw AppError naming the
// file and the system's reason in words.
class InputFile
{
public:
    explicit InputFile(const QString &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // The size at opening.
    qint64 size() const { return m_size; }
    const QString &path() const { return m_path; }

    // Reads up to `count` bytes at the current position into `into`; fewer only at the end of
    // the file.
    qsizetype read(char *into, qsizetype count);
    // The whole of the file at `path`; a file larger than `maxBytes` (when not negative) is
    // refused before it is read.
    static QByteArray readWhole(const QString &path, qint64 maxBytes = -1);

    // The rest of the file, up to its size at opening, appended to `bytes`. Reads in parts and
    // throws Cancelled between them once `stop` is requested.
    void readRest(QByteArray &bytes, std::stop_token stop = {});

private:
    [[noreturn]] void fail(const QString &reason);

    QString m_path;
    qint64 m_size = 0;
    qint64 m_position = 0;
    int m_fd = -1;
};
