#include "ReopenMenu.h"

#include "AppError.h"
#include "AppIcon.h"
#include "Dialogs.h"
#include "RecentlyUsedXbel.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

ReopenMenu::ReopenMenu(QMenu &menu, RecentNotebooks recent, QString desktopList, Dialogs &dialogs,
                       QWidget &window, std::function<void(const QString &)> open,
                       std::function<void(const std::function<void()> &)> runCommand)
    : QObject(&menu), m_menu(menu), m_recent(std::move(recent)),
      m_desktopList(std::move(desktopList)), m_dialogs(dialogs), m_window(window),
      m_open(std::move(open)), m_runCommand(std::move(runCommand))
{
    connect(&m_menu, &QMenu::aboutToShow, this, [this] { m_runCommand([this] { refresh(); }); });
    refresh();
}

void ReopenMenu::notebookUsed(const QString &file)
{
    // Autosaves name the same notebook again and again; it is on top of both lists already.
    if (file.isEmpty() || file == m_lastUsed)
        return;
    m_lastUsed = file;
    // Both lists are conveniences: when they cannot be written, nothing of the user's is lost,
    // and the notebook opens or saves all the same.
    try {
        m_recent.add(file);
    } catch (const AppError &) {
    }
    RecentlyUsedXbel::add(m_desktopList,
                          {file, AppIcon::kNotebookMimeType, QStringLiteral("Mindquill Prime"),
                           QStringLiteral("'mindquill %u'"), QDateTime::currentDateTimeUtc()});
    refresh();
}

void ReopenMenu::refresh()
{
    m_menu.clear();
    const QStringList files = m_recent.files();
    bool anyMissing = false;
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const QFileInfo info(file);
        // "&1 notes.mqdPrime  (/home/me/Documents)"; a literal & in a name must not become a
        // keyboard mark.
        const QString text = QStringLiteral("&%1 %2   (%3)")
                                 .arg(i + 1)
                                 .arg(info.fileName().replace(u'&', QStringLiteral("&&")),
                                      QDir::toNativeSeparators(info.absolutePath())
                                          .replace(u'&', QStringLiteral("&&")));
        QAction *entry = m_menu.addAction(text);
        entry->setObjectName(QStringLiteral("mnuReopen%1").arg(i + 1));
        entry->setData(file);
        entry->setToolTip(file);
        const bool exists = info.isFile();
        entry->setEnabled(exists);
        anyMissing = anyMissing || !exists;
        connect(entry, &QAction::triggered, this,
                [this, file] { m_runCommand([this, file] { reopen(file); }); });
    }
    if (files.isEmpty())
        m_menu.addAction(QStringLiteral("No notebooks yet"))->setEnabled(false);
    m_menu.addSeparator();
    QAction *removeMissing = m_menu.addAction(QStringLiteral("Remove &Missing Notebooks"));
    removeMissing->setObjectName(QStringLiteral("mnuReopenRemoveMissing"));
    removeMissing->setEnabled(anyMissing);
    connect(removeMissing, &QAction::triggered, this, [this] {
        m_runCommand([this] {
            m_recent.removeMissing();
            m_lastUsed.clear();
            refresh();
        });
    });
    QAction *clear = m_menu.addAction(QStringLiteral("&Clear List"));
    clear->setObjectName(QStringLiteral("mnuReopenClear"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        m_runCommand([this] {
            m_recent.clear();
            m_lastUsed.clear();
            refresh();
        });
    });
}

void ReopenMenu::reopen(const QString &file)
{
    // The file may have gone since the menu was filled.
    if (!QFileInfo(file).isFile()) {
        if (m_dialogs.askYesNo(&m_window,
                               QStringLiteral("The notebook %1 no longer exists.\n\rRemove it "
                                              "from the list?")
                                   .arg(QDir::toNativeSeparators(file))))
            m_recent.remove(file);
        refresh();
        return;
    }
    m_open(file);
}
