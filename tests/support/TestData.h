#pragma once

#include <QString>

// Path of a file below tests/data.
inline QString testDataPath(const QString &relative)
{
    return QStringLiteral(MQ_TEST_DATA_DIR "/") + relative;
}
