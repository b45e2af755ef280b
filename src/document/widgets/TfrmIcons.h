#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;

// The icon picker: every tree icon in one list; a double click (or Enter) on an icon accepts the
// dialog, and the caller reads the chosen index. The caller creates it for one use and shows it.
class TfrmIcons : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIcons(QWidget *parent = nullptr);

    QListWidget *lvIcons() const { return m_lvIcons; }

    // The tree icon index of the selected item, -1 when nothing is selected.
    int selectedIconIndex() const;

    void lvIconsDblClick(QListWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    QListWidget *m_lvIcons;
};
