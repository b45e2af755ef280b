#include "BoilerplateCommands.h"

#include "Dialogs.h"
#include "FileIO.h"
#include "RichTextControl.h"
#include "RichTextFile.h"
#include "UserInfo.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

const QString kExtension = QStringLiteral(".rtf");

// The lines of a text, each followed by CR LF. Lines end at CR LF, CR or LF; a break at the very
// end makes no empty last line.
QString withCrLfLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString joined;
    joined.reserve(text.size() + lines.size() * 2);
    for (const QString &line : lines) {
        joined += line;
        joined += QLatin1String("\r\n");
    }
    return joined;
}

// A field's name as the user reads it: the name stands in the RTF source, where a letter
// beyond ASCII is an escape such as \'e9.
QString readableName(const QString &name)
{
    if (!name.contains(u'\\'))
        return name;
    QTextDocument document;
    RichTextFile::loadBytes("{\\rtf1\\ansi " + name.toLatin1() + '}', document);
    return RichTextFile::plainText(document);
}

} // namespace

BoilerplateCommands::BoilerplateCommands(RichTextControl &reEdit, QComboBox &cboBoilerPlates,
                                         Dialogs &dialogs, QWidget &window, ContentFolders folders,
                                         std::function<QString()> fileName, QObject *parent)
    : QObject(parent), m_reEdit(reEdit), m_list(cboBoilerPlates), m_dialogs(dialogs),
      m_window(window), m_folders(std::move(folders)), m_fileName(std::move(fileName))
{
}

QString BoilerplateCommands::versionText()
{
    return QStringLiteral("Mindquill v%1.%2 - Prime - Beta")
        .arg(MQ_VERSION_MAJOR)
        .arg(MQ_VERSION_MINOR);
}

void BoilerplateCommands::cboBoilerPlatesDropDown()
{
    m_list.clear();
    for (const QString &path : m_folders.files(QStringLiteral("*.rtf")))
        m_list.addItem(QFileInfo(path).completeBaseName(), path);
}

MacroValues BoilerplateCommands::macroValues() const
{
    MacroValues values;
    values.now = clock;
    values.editorName = UserInfo::editorName();
    values.fileName = m_fileName();
    values.version = versionText();
    values.askField = [this](const QString &name) {
        return m_dialogs.askText(&m_window, readableName(name), QString());
    };
    return values;
}

bool BoilerplateCommands::cboBoilerPlatesChange(int index)
{
    if (index < 0)
        return false;
    // RTF is bytes; read as Latin-1 every byte comes back unchanged, and the macros put in only
    // ASCII.
    const QString source = QString::fromLatin1(FileIO::readAll(m_list.itemData(index).toString()));
    const std::optional<QString> expanded = ExpandMacros(withCrLfLines(source), macroValues());
    if (!expanded)
        return false; // the user cancelled a field: the note stays as it was
    m_reEdit.loadRtf(withCrLfLines(*expanded).toLatin1());
    return true;
}

void BoilerplateCommands::btnExport2Click()
{
    const QString name
        = m_dialogs.inputBox(&m_window, QStringLiteral("Enter Name (No .rtf)"), QString());
    if (name.isEmpty())
        return;
    m_reEdit.saveToFile(m_folders.pathForSaving(name, kExtension));
}
