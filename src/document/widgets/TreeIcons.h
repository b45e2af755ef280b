#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

// The image list of the note tree: Count icons designed at Size x Size pixels, drawn in code at
// any size asked for and shared by the tree and the icon picker. A note stores its icon as an
// index into this list.
//
//   0            a note with children (closed folder)
//   1            a note without children (page)
//   2            open folder
//   3 .. 194     24 symbols, each in 8 colours (index 3 + symbol * 8 + colour); the symbols:
//                star, heart, flag, check mark, cross, warning, question, bell, clock, calendar,
//                envelope, house, gear, key, lock, light bulb, book, pencil, lightning, tag,
//                map pin, music, camera, person; the colours: red, orange, yellow, green, cyan,
//                blue, purple, grey
//   195 .. 203   the digits 1 to 9 on a badge
//
// The list needs a QGuiApplication; it is built on first use and stays for the program's life.
class TreeIcons
{
public:
    static constexpr int Count = 204;
    static constexpr int Size = 22;

    enum : int { Folder = 0, Note = 1, OpenFolder = 2, FirstUserIcon = 3 };

    static const QList<QPixmap> &pixmaps();
    static const QList<QIcon> &icons();
    // A null icon for an index outside 0 .. Count - 1.
    static QIcon icon(int index);
};
