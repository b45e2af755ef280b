#pragma once

#include <QString>

namespace UserInfo {

// The login name of the person running the program when it has at most 20 characters;
// otherwise, or when it cannot be read, the empty string.
QString editorName();

} // namespace UserInfo
