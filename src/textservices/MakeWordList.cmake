# cmake -DSOURCE=words -DOUTPUT=english.dict -P MakeWordList.cmake
# The spell checker's word list from a system word list, one word per line. Possessive forms
# ("Robert's") are left out: the word at the caret never holds an apostrophe, so they could
# only ever appear as suggestions beside the word they belong to.
file(READ "${SOURCE}" words)
string(REGEX REPLACE "[^\n]*'s\n" "" words "${words}\n")
string(REGEX REPLACE "\n\n$" "\n" words "${words}")
file(WRITE "${OUTPUT}.tmp" "${words}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
