#pragma once

#include "SearchIndex.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The results of a notebook search: the options, a line that says how the search stands and a
// row per matching note with its title, its path in the tree, the first match in context and the
// number of matches.
class SearchPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SearchPanel(QWidget *parent = nullptr);

    SearchOptions options() const;
    void setOptions(const SearchOptions &options);
    // The hits with their paths in the tree ("Parent / Child"), in that order.
    void showHits(const QList<SearchHit> &hits, const QStringList &paths);
    void setStatus(const QString &text);
    QString status() const;

    QTreeWidget *results() const { return m_results; }
    int hitCount() const;
    const SearchHit &hit(int row) const { return m_hits.at(row); }
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void optionsChanged();
    // A row was clicked, or Enter was pressed on it.
    void hitActivated(int row);

private:
    QCheckBox *m_matchCase;
    QCheckBox *m_matchAccents;
    QCheckBox *m_wholeWords;
    QCheckBox *m_allWords;
    QLabel *m_status;
    QTreeWidget *m_results;
    QList<SearchHit> m_hits;
};
