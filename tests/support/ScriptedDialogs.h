#pragma once

#include "Dialogs.h"

#include <QDialog>
#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>

// Dialogs for tests: answers come from queues filled by the test, and everything shown is
// recorded. An unexpected question (an empty queue) fails the test instead of blocking it.
class ScriptedDialogs : public Dialogs
{
public:
    void showError(QWidget *, const QString &message) override { errors.append(message); }
    void showMessage(QWidget *, const QString &message) override { messages.append(message); }
    bool askYesNo(QWidget *, const QString &question) override
    {
        questions.append(question);
        return take(yesNoAnswers, QStringLiteral("a Yes/No answer"));
    }
    // The answer is the index into answers; the question is recorded with its answers.
    int askChoice(QWidget *, const QString &question, const QStringList &answers) override
    {
        questions.append(question);
        choices.append(answers);
        return take(choiceAnswers, QStringLiteral("a choice"));
    }
    QString inputBox(QWidget *, const QString &prompt, const QString &defaultText) override
    {
        prompts.append(prompt);
        std::optional<QString> answer = take(inputAnswers, QStringLiteral("an input answer"));
        return answer ? *answer : defaultText; // nullopt stands for Cancel
    }
    QString openFileName(QWidget *, const QString &title, const QString &filter) override
    {
        fileDialogs.append(title + u'|' + filter);
        return take(fileAnswers, QStringLiteral("an open file answer"));
    }
    QString saveFileName(QWidget *, const QString &title, const QString &filter,
                         const QString &suffix) override
    {
        fileDialogs.append(title + u'|' + filter + u'|' + suffix);
        return take(fileAnswers, QStringLiteral("a save file answer"));
    }
    int chooseIcon(QWidget *) override { return take(iconAnswers, QStringLiteral("an icon")); }
    std::optional<FontChoice> chooseFont(QWidget *, const QString &title,
                                         const FontChoice &initial) override
    {
        fontDialogs.append(title);
        fontPresets.append(initial);
        return take(fontAnswers, QStringLiteral("a font answer"));
    }
    QColor chooseColor(QWidget *, const QColor &) override
    {
        return take(colorAnswers, QStringLiteral("a colour"));
    }
    // The dialog is handed to the next scripted function, which fills it in or clicks its
    // buttons as a user would and returns the result code; without one the dialog is rejected.
    int execDialog(QDialog &dialog) override
    {
        dialogsShown.append(dialog.objectName());
        const std::function<int(QDialog &)> answer
            = take(dialogAnswers, QStringLiteral("a dialog"));
        return answer ? answer(dialog) : int(QDialog::Rejected);
    }

    QStringList errors, messages, questions, prompts, fileDialogs, fontDialogs, dialogsShown;
    QList<FontChoice> fontPresets;
    QQueue<std::optional<FontChoice>> fontAnswers;
    QQueue<QColor> colorAnswers;
    QQueue<bool> yesNoAnswers;
    QQueue<int> choiceAnswers;
    QList<QStringList> choices;
    QQueue<std::optional<QString>> inputAnswers;
    QQueue<QString> fileAnswers;
    QQueue<int> iconAnswers;
    QQueue<std::function<int(QDialog &)>> dialogAnswers;
    QStringList unexpected;

private:
    template<typename T> T take(QQueue<T> &queue, const QString &what)
    {
        if (queue.isEmpty()) {
            unexpected.append(what);
            return T {};
        }
        return queue.dequeue();
    }
};
