#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The spell panel beside the rich text editor: the word looked up, the suggestion that Replace
// inserts (the user may edit it), Replace, Ignore (never enabled) and the list of suggestions.
class SpellPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SpellPanel(QWidget *parent = nullptr);

    QToolButton *btnSpellClose;
    QLineEdit *txtNotFound;
    QLineEdit *txtReplace;
    QPushButton *btnReplace;
    QPushButton *btnIgnore;
    QListWidget *lbSuggest;
};
