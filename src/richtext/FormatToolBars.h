#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QComboBox;
class QIcon;
class QObject;
class QSpinBox;
class QToolBar;
class QToolButton;
class QWidget;

// The tool bars and buttons of the formatting pages: rows of fixed tool bars with a line between
// neighbours, and square icon buttons that never take the focus from the editor.
namespace FormatToolBars {

// A tool bar of page at the end of row, after a separating line when the row holds tools already.
QToolBar *add(QWidget &page, QBoxLayout &row, const QString &objectName = {});
// Makes button an icon-only button of side pixels with an icon of iconSide pixels, and adds it to
// bar. A null icon leaves the button's own (a colour button draws its own).
void addButton(QToolBar &bar, QToolButton &button, const QString &objectName,
               const QString &toolTip, const QIcon &icon, bool checkable, int side, int iconSide);

// The font name box: typed with completion, 25 lines in its list; fill it with fillFontNames.
QComboBox *addFontNameBox(QToolBar &bar, const QString &objectName, int width);
// The font size box: steps of 2, starting at 12.
QSpinBox *addFontSizeBox(QToolBar &bar, const QString &objectName, int minimum);
// Lists the installed font families in the box, keeping the typed text.
void fillFontNames(QComboBox &box);
// Calls chosen when the user has chosen a size in box: true when typing ended (Enter or leaving
// the box), false for a step of the arrows or the wheel. What a refresh writes into the box
// while the user is elsewhere is not reported.
void onFontSizeChosen(QSpinBox &box, QObject *context, const std::function<void(bool)> &chosen);
// Whether the user is typing into box or choosing from its list: a refresh leaves it alone then.
bool isBeingEdited(const QWidget &box);

} // namespace FormatToolBars
