#include "FormatToolBars.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QFrame>
#include <QAbstractItemView>
#include <QIcon>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace FormatToolBars {

QToolBar *add(QWidget &page, QBoxLayout &row, const QString &objectName)
{
    if (row.count() > 0) {
        auto *line = new QFrame(&page);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row.addWidget(line);
    }
    auto *bar = new QToolBar(&page);
    bar->setObjectName(objectName);
    bar->setMovable(false);
    bar->setFloatable(false);
    row.addWidget(bar);
    return bar;
}

void addButton(QToolBar &bar, QToolButton &button, const QString &objectName,
               const QString &toolTip, const QIcon &icon, bool checkable, int side, int iconSide)
{
    button.setObjectName(objectName);
    button.setToolTip(toolTip);
    button.setAccessibleName(toolTip);
    button.setAutoRaise(true);
    button.setToolButtonStyle(Qt::ToolButtonIconOnly);
    button.setFixedSize(side, side);
    button.setIconSize(QSize(iconSide, iconSide));
    button.setFocusPolicy(Qt::NoFocus);
    if (!icon.isNull())
        button.setIcon(icon);
    button.setCheckable(checkable);
    bar.addWidget(&button);
}

QComboBox *addFontNameBox(QToolBar &bar, const QString &objectName, int width)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setToolTip(QObject::tr("Font"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box->setMaxVisibleItems(25);
    box->setFixedWidth(width);
    bar.addWidget(box);
    return box;
}

QSpinBox *addFontSizeBox(QToolBar &bar, const QString &objectName, int minimum)
{
    auto *box = new QSpinBox;
    box->setObjectName(objectName);
    box->setToolTip(QObject::tr("Font Size"));
    box->setRange(minimum, 1638);
    box->setSingleStep(2);
    box->setValue(12);
    // The value is reported when typing ends (Enter, leaving the box) or on a step of the
    // arrows, never after each typed digit.
    box->setKeyboardTracking(false);
    bar.addWidget(box);
    return box;
}

void fillFontNames(QComboBox &box)
{
    const QString typed = box.currentText();
    box.clear();
    box.addItems(QFontDatabase::families());
    box.setEditText(typed);
}

void onFontSizeChosen(QSpinBox &box, QObject *context, const std::function<void(bool)> &chosen)
{
    QObject::connect(&box, &QSpinBox::editingFinished, context, [chosen] { chosen(true); });
    // With keyboard tracking off, a change while the box has the focus is a step of the arrows
    // (clicking them gives the box the focus) or of the wheel.
    QObject::connect(&box, &QSpinBox::valueChanged, context, [&box, chosen] {
        if (box.hasFocus())
            chosen(false);
    });
}

bool isBeingEdited(const QWidget &box)
{
    if (box.hasFocus() || (box.focusProxy() && box.focusProxy()->hasFocus()))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(&box);
    if (!combo)
        return false;
    const bool listOpen = combo->view() && combo->view()->isVisible();
    const bool completing = combo->completer() && combo->completer()->popup()
                            && combo->completer()->popup()->isVisible();
    return listOpen || completing || (combo->lineEdit() && combo->lineEdit()->hasFocus());
}

} // namespace FormatToolBars
