#include "UserInfo.h"

#include <pwd.h>
#include <unistd.h>

namespace UserInfo {

QString editorName()
{
    QString name;
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        name = QString::fromLocal8Bit(entry->pw_name);
    else
        name = qEnvironmentVariable("USER");
    return name.size() <= 20 ? name : QString();
}

} // namespace UserInfo
