#pragma once

#include "RecentNotebooks.h"

#include <QObject>

#include <functional>

class Dialogs;
class QMenu;
class QWidget;

// File > Reopen: the notebooks opened or saved last, newest first, numbered for the keyboard.
// A notebook whose file is gone is shown greyed out; "Remove Missing Notebooks" drops those and
// "Clear List" all. Every notebook opened or saved is also put on the desktop's list of recently
// used files.
class ReopenMenu : public QObject
{
    Q_OBJECT
public:
    // open opens a notebook the way the Open command does; errors it throws reach runCommand.
    ReopenMenu(QMenu &menu, RecentNotebooks recent, QString desktopList, Dialogs &dialogs,
               QWidget &window, std::function<void(const QString &)> open,
               std::function<void(const std::function<void()> &)> runCommand);

    // A notebook was opened or saved under this name: it goes to the top of the list.
    void notebookUsed(const QString &file);
    // Fills the menu from the settings file; called each time the menu is about to show.
    void refresh();

private:
    void reopen(const QString &file);

    QMenu &m_menu;
    RecentNotebooks m_recent;
    QString m_desktopList;
    QString m_lastUsed;
    Dialogs &m_dialogs;
    QWidget &m_window;
    std::function<void(const QString &)> m_open;
    std::function<void(const std::function<void()> &)> m_runCommand;
};
