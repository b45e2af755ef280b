#pragma once

#include <QDialog>
#include <QString>

class QTreeWidget;

// File > Open Backup...: the kept versions of notebooks, newest first, with the notebook's name,
// the time of the version and its size. Open takes the selected one.
class TfrmOpenBackup : public QDialog
{
    Q_OBJECT
public:
    TfrmOpenBackup(const QString &backupFolder, QWidget *parent = nullptr);
    // The backup chosen, or empty.
    QString selectedPath() const;
    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list;
};
