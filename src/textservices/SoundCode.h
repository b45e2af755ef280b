#pragma once

#include <QString>
#include <QStringView>

// The phonetic key of a word, of the Soundex family: the first character upper-cased in ASCII,
// then one digit per consonant (B F P V 1; C G J K Q S X Z 2; D T 3; L 4; M N 5; R 6) with runs of
// the same digit collapsed. Unlike classic Soundex the code is neither cut to four characters nor
// padded, the first letter's own digit is not compared with the next one, and letters without a
// digit (vowels, H, W, Y) do not separate equal digits: Robert R163, Ashcraft A2613, Tymczak T52.
// The word must not be empty.
QString SoundCode(QStringView word);
