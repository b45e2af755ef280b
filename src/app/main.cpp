#include "QtDialogs.h"
#include "TfrmMain.h"
#include "ToolIcons.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MindquillPrime"));
    ToolIcons::chooseTheme();
    QtDialogs dialogs;
    TfrmMain window(dialogs);
    StartOptions options;
    options.arguments = QApplication::arguments().mid(1);
    options.arguments.removeAll(QString());
    window.FormCreate(options);
    window.show();
    return QApplication::exec();
}
