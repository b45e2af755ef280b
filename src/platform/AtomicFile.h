#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Replaces a file so that it ends up either whole and new or exactly as it was. The bytes go to a
// new file beside the target; every write, the sync to disk and the close are checked, and only
// then is the new file renamed over the target. A failure throws AppError with the file's name
// and the system's reason in words ("No space left on device"); the new file is then removed and
// the target is untouched. Writes that are never committed are removed by the destructor.
//
// Every file the program writes goes through here: notebooks, the settings file, templates,
// boilerplates, exported files and downloads.
class AtomicFile
{
public:
    // Refuses a target that is a folder or another kind of non-regular file, or a read-only file,
    // and creates the new file beside it. A symbolic link is followed: the file it names is
    // replaced, and the link stays.
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Removes what writes cut short by a crash or a kill left beside path: new files named as
    // this class names them that no running process holds open. Returns how many it removed.
    static int removeAbandoned(const QString &path);

    void write(QByteArrayView bytes);
    // Syncs the new file to disk, closes it and renames it over the target.
    void commit();

private:
    [[noreturn]] void fail(const QString &reason);
    [[noreturn]] void failWithErrno(int error);
    void discard();

    QString m_path; // as given, for messages
    QByteArray m_target; // the file that is replaced, links resolved
    QByteArray m_temporary;
    bool m_targetExists = false;
    int m_fd = -1;
};
