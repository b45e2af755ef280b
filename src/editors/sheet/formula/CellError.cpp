#include "CellError.h"

#include <array>

namespace {

constexpr std::array<const char *, 8> names
    = {"", "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};

} // namespace

QString CellError::text() const
{
    return QString::fromLatin1(names.at(code < names.size() ? code : Value));
}

int CellError::codeOf(QStringView text)
{
    for (size_t i = 1; i < names.size(); ++i)
        if (text.compare(QLatin1String(names.at(i)), Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

void CellError::registerType()
{
    static const bool registered
        = QMetaType::registerConverter<CellError, QString>(&CellError::text);
    Q_UNUSED(registered);
}
