#include "SearchPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kRowRole = Qt::UserRole;

// Enter on a row shows it, as a click does.
class ResultList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

} // namespace

SearchPanel::SearchPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSearch"));
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"));
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_matchAccents = new QCheckBox(QStringLiteral("Match &accents"));
    m_matchAccents->setObjectName(QStringLiteral("chkMatchAccents"));
    m_matchAccents->setToolTip(QStringLiteral("Off: \"brulee\" finds \"brûlée\" too"));
    m_wholeWords = new QCheckBox(QStringLiteral("&Whole words"));
    m_wholeWords->setObjectName(QStringLiteral("chkWholeWords"));
    m_allWords = new QCheckBox(QStringLiteral("All wo&rds, any order"));
    m_allWords->setObjectName(QStringLiteral("chkAllWords"));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("lblSearchStatus"));
    auto *list = new ResultList;
    m_results = list;
    m_results->setObjectName(QStringLiteral("lvSearchResults"));
    m_results->setColumnCount(4);
    m_results->setHeaderLabels({QStringLiteral("Note"), QStringLiteral("Path"),
                                QStringLiteral("Match"), QStringLiteral("Matches")});
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAlternatingRowColors(true);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->header()->setStretchLastSection(false);
    m_results->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_results->setColumnWidth(0, 180);
    m_results->setColumnWidth(1, 220);
    m_results->setColumnWidth(3, 70);

    auto *options = new QHBoxLayout;
    for (QCheckBox *box : {m_matchCase, m_matchAccents, m_wholeWords, m_allWords}) {
        options->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &SearchPanel::optionsChanged);
    }
    options->addStretch();
    options->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(options);
    layout->addWidget(m_results);

    list->onEnter = [this] {
        if (currentRow() >= 0)
            emit hitActivated(currentRow());
    };
    connect(m_results, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { emit hitActivated(item->data(0, kRowRole).toInt()); });
}

SearchOptions SearchPanel::options() const
{
    SearchOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    options.allWords = m_allWords->isChecked();
    options.matchAccents = m_matchAccents->isChecked();
    return options;
}

void SearchPanel::setOptions(const SearchOptions &options)
{
    m_matchCase->setChecked(options.matchCase);
    m_matchAccents->setChecked(options.matchAccents);
    m_wholeWords->setChecked(options.wholeWords);
    m_allWords->setChecked(options.allWords);
}

void SearchPanel::showHits(const QList<SearchHit> &hits, const QStringList &paths)
{
    m_hits = hits;
    m_results->clear();
    QList<QTreeWidgetItem *> rows;
    for (qsizetype i = 0; i < hits.size(); ++i) {
        const SearchHit &hit = hits[i];
        auto *row = new QTreeWidgetItem(
            {hit.title, paths.value(i), hit.context, QString::number(hit.count)});
        row->setData(0, kRowRole, int(i));
        row->setToolTip(2, hit.context);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    m_results->addTopLevelItems(rows);
}

void SearchPanel::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString SearchPanel::status() const
{
    return m_status->text();
}

int SearchPanel::hitCount() const
{
    return int(m_hits.size());
}

int SearchPanel::currentRow() const
{
    const QTreeWidgetItem *item = m_results->currentItem();
    return item ? item->data(0, kRowRole).toInt() : -1;
}

void SearchPanel::setCurrentRow(int row)
{
    if (row >= 0 && row < m_results->topLevelItemCount())
        m_results->setCurrentItem(m_results->topLevelItem(row));
}
