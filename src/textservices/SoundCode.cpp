#include "SoundCode.h"

#include <QVarLengthArray>

namespace {

char16_t asciiUpper(char16_t ch)
{
    return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
}

// The digit of an upper-case letter, or 0 for a character that has none.
char16_t digitOf(char16_t ch)
{
    static constexpr char kDigits[] = "01230120022455012623010202"; // A to Z
    if (ch < u'A' || ch > u'Z')
        return 0;
    const char digit = kDigits[ch - u'A'];
    return digit == '0' ? 0 : static_cast<char16_t>(digit);
}

} // namespace

QString SoundCode(QStringView word)
{
    if (word.isEmpty())
        return {};
    // The first character as it stands, a surrogate pair kept whole.
    const qsizetype first
        = (word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate()) ? 2 : 1;
    QVarLengthArray<char16_t, 64> code;
    for (qsizetype i = 0; i < first; ++i)
        code.append(asciiUpper(word[i].unicode()));
    // A digit goes in only when it differs from the raw code's character before it, which is the
    // last digit appended, or the first character while none is.
    char16_t previous = code.back();
    for (qsizetype i = first; i < word.size(); ++i) {
        const char16_t digit = digitOf(asciiUpper(word[i].unicode()));
        if (digit == 0)
            continue;
        if (digit != previous)
            code.append(digit);
        previous = digit;
    }
    return QString(reinterpret_cast<const QChar *>(code.constData()), code.size());
}
