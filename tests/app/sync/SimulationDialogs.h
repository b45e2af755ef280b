#pragma once

#include "Dialogs.h"

#include <QQueue>
#include <QStringList>

#include <random>

// The answers a user of a shared notebook gives, chosen by the simulation's dice: Merge when the
// file was changed elsewhere (now and then Reload), Restore after a crash, Yes to "save first?"
// and to deleting, and whatever title or icon the simulation asks for. Everything shown is
// recorded; nothing ever waits.
class SimulationDialogs : public Dialogs
{
public:
    explicit SimulationDialogs(std::mt19937 &dice) : m_dice(dice) { }

    void showError(QWidget *, const QString &message) override { errors.append(message); }
    void showMessage(QWidget *, const QString &message) override { messages.append(message); }
    bool askYesNo(QWidget *, const QString &question) override
    {
        questions.append(question);
        return true;
    }
    int askChoice(QWidget *, const QString &question, const QStringList &answers) override
    {
        questions.append(question);
        if (answers.contains(QStringLiteral("Reload")) && roll(10))
            return int(answers.indexOf(QStringLiteral("Reload")));
        for (const char *answer : {"Merge", "Restore"})
            if (answers.contains(QString::fromLatin1(answer)))
                return int(answers.indexOf(QString::fromLatin1(answer)));
        return 0;
    }
    Answer askYesNoCancel(QWidget *, const QString &question) override
    {
        questions.append(question);
        return Answer::Yes;
    }
    std::optional<QString> askText(QWidget *, const QString &, const QString &) override
    {
        return texts.isEmpty() ? QStringLiteral("untitled") : texts.dequeue();
    }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    // An untitled notebook is saved under a new name beside the shared one, never over it.
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return saveFolder.isEmpty()
            ? QString()
            : QStringLiteral("%1/saved-%2.mqdPrime").arg(saveFolder).arg(++m_saved);
    }
    QString existingFolder(QWidget *, const QString &) override { return {}; }
    int chooseIcon(QWidget *) override { return int(m_dice() % 8); }
    std::optional<FontChoice> chooseFont(QWidget *, const QString &, const FontChoice &) override
    {
        return std::nullopt;
    }
    QColor chooseColor(QWidget *, const QColor &) override { return {}; }
    int execDialog(QDialog &) override { return 0; }

    QStringList errors, messages, questions;
    QQueue<QString> texts; // the next titles and task names asked for
    QString saveFolder; // where an untitled notebook is saved when the user is asked to

private:
    bool roll(int percent) { return int(m_dice() % 100) < percent; }
    std::mt19937 &m_dice;
    int m_saved = 0;
};
