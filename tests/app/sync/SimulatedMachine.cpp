#include "SimulatedMachine.h"

#include "Grid.h"
#include "Notebook.h"
#include "NotebookBackups.h"
#include "NotebookGuard.h"
#include "NotebookRecovery.h"
#include "FileStamp.h"
#include "NotebookTokens.h"
#include "RichTextControl.h"
#include "TaskCommands.h"
#include "TfrmMain.h"
#include "TreeMoveCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

SimulatedMachine::SimulatedMachine(char name, const QString &dataHome, const QString &notebook,
                                   std::mt19937 &dice)
    : m_name(name), m_dataHome(dataHome), m_notebook(notebook), m_dice(dice), m_dialogs(dice)
{
    m_dialogs.saveFolder = QFileInfo(notebook).absolutePath();
}

SimulatedMachine::~SimulatedMachine() = default;

void SimulatedMachine::start()
{
    // The window takes its data folder from the environment when it is made.
    qputenv("MQ_DATA_HOME", QFile::encodeName(m_dataHome));
    m_window = std::make_unique<TfrmMain>(m_dialogs);
    m_window->guard().setAutoSaveSeconds(0);
    m_window->show();
    trace(QStringLiteral("start"));
    if (qEnvironmentVariableIsSet("MQ_SYNC_TRACE")) {
        for (const NotebookRecovery::Copy &copy :
             NotebookRecovery::list(m_window->guard().recoveryFolder())) {
            quint64 fileHash = 0, baseHash = 0;
            try {
                fileHash = FileStamp::read(copy.notebookFile).hash;
                baseHash = FileStamp::read(copy.baseFile()).hash;
            } catch (const std::exception &) {
            }
            QStringList marks = NotebookTokens::inFile(copy.path).values();
            marks.sort();
            trace(QStringLiteral("  copy %1 based on %2, file %3, base file %4; holds %5")
                      .arg(QFileInfo(copy.path).fileName())
                      .arg(copy.baseHash, 0, 16)
                      .arg(fileHash, 0, 16)
                      .arg(baseHash, 0, 16)
                      .arg(marks.join(u' ')));
        }
    }
    bool opened = false;
    run([&] { opened = m_window->guard().offerRecovery(); });
    // As a user opens it: what the window holds otherwise (a restored untitled notebook) is
    // offered for saving first.
    if (!opened || m_window->notebook().FFileName != m_notebook)
        run([&] {
            if (m_window->notebook().AskSaveFirst())
                m_window->notebook().OpenDocument(m_notebook);
        });
    traceDialogs();
    if (qEnvironmentVariableIsSet("MQ_SYNC_TRACE")) {
        QStringList marks = inWindow().values();
        marks.sort();
        trace(QStringLiteral("  holds ") + marks.join(u' '));
    }
}

void SimulatedMachine::trace(const QString &what) const
{
    static const bool tracing = qEnvironmentVariableIsSet("MQ_SYNC_TRACE");
    if (tracing)
        qInfo().noquote() << QChar::fromLatin1(m_name) << what;
}

void SimulatedMachine::kill()
{
    if (m_window && qEnvironmentVariableIsSet("MQ_SYNC_TRACE")) {
        QStringList marks = inWindow().values();
        marks.sort();
        trace(QStringLiteral("kill; holds ") + marks.join(u' '));
    }
    if (m_window)
        m_window->guard().waitForRecoveryCopy(); // a copy half written is no copy: let it land
    m_window.reset();
}

void SimulatedMachine::run(const std::function<void()> &command)
{
    m_window->runCommand(command);
    m_window->notebook().waitForSave();
}

QString SimulatedMachine::nextMark()
{
    return NotebookTokens::make(m_name, ++m_made);
}

void SimulatedMachine::showRandomNote()
{
    QTreeWidget &tree = *m_window->tvNotesMaster();
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        items << *it;
    if (items.isEmpty())
        return;
    tree.setCurrentItem(items[qsizetype(m_dice() % items.size())]);
    run([&] { m_window->notebook().LoadSelectedNode(); });
}

void SimulatedMachine::typeAtEnd(const QString &text)
{
    m_window->setPageIndex(0);
    QTest::keyClick(m_window->reEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_window->reEdit(), text);
}

QSet<QString> SimulatedMachine::edit()
{
    TfrmMain &w = *m_window;
    QApplication::setActiveWindow(&w);
    const int madeBefore = m_made;
    bool saveNow = false;
    const QSet<QString> before = inWindow();
    const int what = int(m_dice() % 100);
    if (w.tvNotesMaster()->topLevelItemCount() == 0 || what < 10) {
        m_dialogs.texts.enqueue(QStringLiteral("Note ") + nextMark());
        w.action(roll(50) ? QStringLiteral("ToolButton5") : QStringLiteral("ToolButton3"))
            ->trigger();
        typeAtEnd(u' ' + nextMark());
    } else {
        showRandomNote();
        if (what < 50) {
            typeAtEnd(u' ' + nextMark());
        } else if (what < 56) {
            m_dialogs.texts.enqueue(QStringLiteral("Title ") + nextMark());
            w.action(QStringLiteral("ToolButton8"))->trigger();
        } else if (what < 59) {
            w.action(QStringLiteral("ToolButton16"))->trigger();
        } else if (what < 66) {
            const int step = int(m_dice() % 4);
            run([&] {
                TreeMoveCommands &moves = w.treeMoves();
                step == 0       ? moves.moveUp()
                    : step == 1 ? moves.moveDown()
                    : step == 2 ? moves.indent()
                                : moves.outdent();
            });
        } else if (what < 69) {
            w.action(QStringLiteral("ToolButton7"))->trigger();
        } else if (what < 76) {
            m_dialogs.texts.enqueue(QStringLiteral("Task ") + nextMark());
            run([&] { w.taskCommands().BitBtn1Click(); });
        } else if (what < 86) {
            const int col = 1 + int(m_dice() % 4), row = 1 + int(m_dice() % 6);
            w.setPageIndex(2);
            if (roll(70)) {
                run([&] { w.grid().writeCell(col, row, nextMark()); });
            } else {
                // Typed into the cell and not entered: the next save must keep it.
                w.grid().setFocus();
                w.grid().moveCursorTo(col, row);
                const QString mark = nextMark();
                QTest::keyClick(&w.grid(), mark.at(0).toLatin1());
                if (QWidget *editor = w.grid().indexWidget(w.grid().currentIndex()))
                    QTest::keyClicks(editor, mark.mid(1));
                trace(QStringLiteral("cell typed, not entered: ") + mark);
                saveNow = true; // Ctrl+S while the cell is being typed
            }
            if (!saveNow)
                w.setPageIndex(0);
        } else {
            typeAtEnd(u' ' + nextMark());
            QTest::keyClick(w.reEdit(), Qt::Key_Z, Qt::ControlModifier);
        }
    }
    QSet<QString> removed = before;
    removed.subtract(inWindow());
    QStringList made;
    for (int n = madeBefore + 1; n <= m_made; ++n)
        made << NotebookTokens::make(m_name, n);
    trace(QStringLiteral("edit %1 made %2 removed %3 on note %4")
              .arg(what)
              .arg(made.join(u' '), QStringList(removed.values()).join(u' '))
              .arg(w.notebook().FCurrentNodeId));
    if (qEnvironmentVariableIsSet("MQ_SYNC_TRACE")) {
        QStringList marks = inWindow().values();
        marks.sort();
        trace(QStringLiteral("  holds ") + marks.join(u' '));
    }
    if (saveNow)
        save();
    return removed;
}

void SimulatedMachine::save()
{
    trace(QStringLiteral("save"));
    run([&] { m_window->notebook().btnSaveClick(); });
    traceDialogs();
}

void SimulatedMachine::traceDialogs()
{
    for (const QString &q : std::as_const(m_dialogs.questions))
        trace(QStringLiteral("  asked: ") + q.section(u'\n', 0, 0));
    for (const QString &q : std::as_const(m_dialogs.messages))
        trace(QStringLiteral("  told: ") + q);
    for (const QString &q : std::as_const(m_dialogs.errors))
        trace(QStringLiteral("  error: ") + q);
    m_errors += int(m_dialogs.errors.size());
    m_dialogs.questions.clear();
    m_dialogs.messages.clear();
    m_dialogs.errors.clear();
}

void SimulatedMachine::writeRecoveryCopy()
{
    if (!m_window->notebook().FChanged)
        return;
    trace(QStringLiteral("recovery copy"));
    run([&] { m_window->guard().writeRecoveryCopy(); });
    m_window->guard().waitForRecoveryCopy();
}

void SimulatedMachine::activate()
{
    trace(QStringLiteral("activate"));
    run([&] { m_window->guard().checkFileOnDisk(); });
    traceDialogs();
}

bool SimulatedMachine::hasUnsavedChanges() const
{
    return m_window && m_window->notebook().FChanged;
}

QSet<QString> SimulatedMachine::inWindow()
{
    Notebook &nb = m_window->notebook();
    const bool changed = nb.FChanged;
    if (nb.FCurrentNodeId != -1)
        nb.SaveCurrentNode();
    nb.SaveTree();
    nb.FChanged = changed;
    return NotebookTokens::in(nb.FDocument);
}

QSet<QString> SimulatedMachine::onDisk(bool keptOnly) const
{
    QSet<QString> marks = NotebookTokens::inFile(m_notebook);
    const QString data = QDir(m_dataHome).filePath(QStringLiteral("MindquillPrime"));
    for (const QFileInfo &copy :
         QDir(QDir(data).filePath(QStringLiteral("recovery"))).entryInfoList(QDir::Files))
        marks.unite(NotebookTokens::inFile(copy.filePath()));
    for (const NotebookBackups::Backup &backup :
         NotebookBackups::list(QDir(data).filePath(QStringLiteral("backups"))))
        if (backup.kept || !keptOnly)
            marks.unite(NotebookTokens::inFile(backup.path));
    // Conflict copies, and notebooks the user saved under a name of their own.
    const QDir folder = QFileInfo(m_notebook).dir();
    for (const QString &copy :
         folder.entryList({QStringLiteral("*.sync-conflict-*"), QStringLiteral("saved-*")},
                          QDir::Files))
        marks.unite(NotebookTokens::inFile(folder.filePath(copy)));
    return marks;
}
