// The main window on the desktop: File > Reopen with the settings file and the desktop's list of
// recent files, the window icon, the dark theme and icons drawn for scaled screens.
#include "AppIcon.h"
#include "AppPaths.h"
#include "AppTheme.h"
#include "FormatIcons.h"
#include "Notebook.h"
#include "NotebookFile.h"
#include "NotebookXml.h"
#include "PaintedIcon.h"
#include "RecentlyUsedXbel.h"
#include "ReopenMenu.h"
#include "RichTextControl.h"
#include "ScopedEnvironment.h"
#include "ScriptedDialogs.h"
#include "TfrmMain.h"
#include "ToolIcons.h"
#include "TreeIcons.h"
#include "TreeRecords.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Desktop : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(u',').toStdString();
    }

    std::unique_ptr<TfrmMain> start()
    {
        auto window = std::make_unique<TfrmMain>(dialogs);
        window->FormCreate({{}, 0});
        return window;
    }
    QString notebookFile(const QString &name)
    {
        NotebookXml xml;
        TreeRecords::write(xml, 1, {{QStringLiteral("Only"), 0, 1, -1, 0}});
        const QString path = home.filePath(name);
        NotebookFile::save(path, xml);
        return path;
    }
    // The Reopen entries as the menu shows them when opened: file and whether it can be chosen.
    static QList<QPair<QString, bool>> entries(TfrmMain &window)
    {
        auto *menu = window.findChild<QMenu *>(QStringLiteral("mnuReopen"));
        emit menu->aboutToShow();
        QList<QPair<QString, bool>> result;
        for (QAction *action : menu->actions()) {
            if (action->objectName().startsWith(QLatin1String("mnuReopen"))
                && !action->data().toString().isEmpty())
                result.append({action->data().toString(), action->isEnabled()});
        }
        return result;
    }

    QTemporaryDir home;
    const ScopedEnvironment dataHome {"MQ_DATA_HOME", home.filePath(QStringLiteral("data"))};
    const ScopedEnvironment xdgDataHome {"XDG_DATA_HOME", home.filePath(QStringLiteral("xdg"))};
    ScriptedDialogs dialogs;
};

TEST_F(Desktop, ReopenListsNotebooksOpenedAndSavedNewestFirst)
{
    const QString first = notebookFile(QStringLiteral("first.mqdPrime"));
    const QString second = notebookFile(QStringLiteral("second & more.mqdPrime"));
    const QString saved = home.filePath(QStringLiteral("saved.mqdPrime"));
    {
        auto window = start();
        EXPECT_TRUE(entries(*window).isEmpty());
        window->notebook().OpenDocument(first);
        window->notebook().OpenDocument(second);
        window->notebook().SaveDocument(saved);
        EXPECT_EQ(entries(*window),
                  (QList<QPair<QString, bool>> {{saved, true}, {second, true}, {first, true}}));
        auto *menu = window->findChild<QMenu *>(QStringLiteral("mnuReopen"));
        EXPECT_EQ(menu->actions().at(1)->text(),
                  QStringLiteral("&2 second && more.mqdPrime   (%1)").arg(home.path()));
    }
    // Another run of the program finds the list, and choosing an entry opens that notebook.
    auto window = start();
    ASSERT_EQ(entries(*window).size(), 3);
    window->findChild<QAction *>(QStringLiteral("mnuReopen3"))->trigger();
    EXPECT_EQ(window->notebook().FFileName, first);
    EXPECT_EQ(entries(*window).first().first, first) << "reopening moves it to the top";

    // The desktop's list knows every one of them, with its type and this program.
    QFile xbel(RecentlyUsedXbel::defaultPath());
    ASSERT_TRUE(xbel.open(QIODevice::ReadOnly));
    const QByteArray list = xbel.readAll();
    for (const QString &file : {first, second, saved})
        EXPECT_TRUE(list.contains(QUrl::fromLocalFile(file).toEncoded().replace("&", "&amp;")))
            << file.toStdString();
    EXPECT_TRUE(list.contains("application/x-mindquill-notebook"));
    EXPECT_TRUE(list.contains("name=\"Mindquill Prime\""));
}

TEST_F(Desktop, MissingNotebooksAreGreyedAndRemovable)
{
    const QString kept = notebookFile(QStringLiteral("kept.mqdPrime"));
    const QString gone = notebookFile(QStringLiteral("gone.mqdPrime"));
    const QString vanishing = notebookFile(QStringLiteral("vanishing.mqdPrime"));
    auto window = start();
    for (const QString &file : {gone, vanishing, kept})
        window->notebook().OpenDocument(file);
    QFile::remove(gone);
    EXPECT_EQ(entries(*window),
              (QList<QPair<QString, bool>> {{kept, true}, {vanishing, true}, {gone, false}}));

    // A file that goes while the menu is open is reported when chosen, and removed on Yes.
    QFile::remove(vanishing);
    dialogs.yesNoAnswers.enqueue(true);
    window->findChild<QAction *>(QStringLiteral("mnuReopen2"))->trigger();
    EXPECT_EQ(window->notebook().FFileName, kept) << "the open notebook stays";
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions.first().startsWith(
        QStringLiteral("The notebook %1 no longer exists.").arg(vanishing)));
    EXPECT_EQ(entries(*window), (QList<QPair<QString, bool>> {{kept, true}, {gone, false}}));

    window->findChild<QAction *>(QStringLiteral("mnuReopenRemoveMissing"))->trigger();
    EXPECT_EQ(entries(*window), (QList<QPair<QString, bool>> {{kept, true}}));
    EXPECT_FALSE(
        window->findChild<QAction *>(QStringLiteral("mnuReopenRemoveMissing"))->isEnabled());
    window->findChild<QAction *>(QStringLiteral("mnuReopenClear"))->trigger();
    EXPECT_TRUE(entries(*window).isEmpty());
}

TEST_F(Desktop, TheWindowCarriesTheApplicationIconAtEverySize)
{
    auto window = start();
    const QList<QSize> sizes = window->windowIcon().availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    EXPECT_EQ(AppIcon::desktopId(), QStringLiteral("com.example.halvarn.MindquillPrime"));
}

double luminance(const QColor &color)
{
    const auto channel
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Theme, SettingNamesAndPalettesThatStayLegible)
{
    using AppTheme::Theme;
    const struct
    {
        QString value;
        Theme theme;
    } names[] = {{"dark", Theme::Dark},     {" Dark ", Theme::Dark}, {"LIGHT", Theme::Light},
                 {"system", Theme::System}, {"", Theme::System},     {"sepia", Theme::System}};
    for (const auto &n : names)
        EXPECT_EQ(AppTheme::fromSetting(n.value), n.theme) << n.value.toStdString();

    using R = QPalette::ColorRole;
    const struct
    {
        R text, background;
        double least; // WCAG: 4.5 for text, 3 for disabled text and large marks
    } pairs[] = {{R::WindowText, R::Window, 4.5},       {R::Text, R::Base, 4.5},
                 {R::Text, R::AlternateBase, 4.5},      {R::ButtonText, R::Button, 4.5},
                 {R::HighlightedText, R::Highlight, 3}, {R::ToolTipText, R::ToolTipBase, 4.5},
                 {R::PlaceholderText, R::Base, 3},      {R::Link, R::Base, 4.5}};
    for (const QPalette &palette : {AppTheme::darkPalette(), AppTheme::lightPalette()}) {
        for (const auto &p : pairs) {
            EXPECT_GE(contrast(palette.color(QPalette::Active, p.text),
                               palette.color(QPalette::Active, p.background)),
                      p.least)
                << "roles " << p.text << " on " << p.background;
        }
        EXPECT_GE(contrast(palette.color(QPalette::Disabled, R::WindowText),
                           palette.color(QPalette::Disabled, R::Window)),
                  2.5);
    }
    EXPECT_TRUE(AppTheme::isDark(AppTheme::darkPalette()));
    EXPECT_FALSE(AppTheme::isDark(AppTheme::lightPalette()));
}

// The share of an image's opaque pixels that are light.
double lightShare(const QImage &image)
{
    int opaque = 0, light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++opaque;
            light += pixel.lightness() > 128;
        }
    }
    return opaque ? double(light) / opaque : 0;
}

TEST_F(Desktop, DarkThemeKeepsTheEditorsPageAndDrawsIconsInLightInk)
{
    const QPalette before = QApplication::palette();
    struct Restore
    {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore {before};
    QApplication::setPalette(AppTheme::darkPalette());
    auto window = start();
    // The colours of the page being written on (with no note on show the editor is disabled
    // and greyed, which is not what is checked here).
    const QPalette page = window->reEdit()->palette();
    const QColor base = page.color(QPalette::Active, QPalette::Base);
    EXPECT_GE(base.lightness(), 240) << "the editor's page stays light";
    EXPECT_GE(contrast(page.color(QPalette::Active, QPalette::Text), base), 7.0);
    EXPECT_TRUE(AppTheme::isDark(window->palette()));
    EXPECT_TRUE(AppTheme::isDark(window->tvNotesMaster()->palette()));

    // A drawn icon takes the palette's ink when it is painted: light on dark, dark on light.
    const QIcon bold = FormatIcons::drawnIcon(
        [](QPainter &p, const QColor &ink) { p.fillRect(QRectF(4, 4, 24, 24), ink); });
    EXPECT_GT(lightShare(bold.pixmap(QSize(24, 24)).toImage()), 0.9);
    QApplication::setPalette(AppTheme::lightPalette());
    EXPECT_LT(lightShare(bold.pixmap(QSize(24, 24)).toImage()), 0.1);
}

// Pixels where an image differs from the 1x picture blown up: zero for an icon that is only
// enlarged.
int finerPixels(const QIcon &icon, int side)
{
    const QImage sharp = icon.pixmap(QSize(side, side), 2.0).toImage();
    EXPECT_EQ(sharp.size(), QSize(2 * side, 2 * side));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    const QImage enlarged = icon.pixmap(QSize(side, side), 1.0)
                                .toImage()
                                .scaled(2 * side, 2 * side)
                                .convertToFormat(sharp.format());
    int differing = 0;
    for (int y = 0; y < sharp.height(); ++y) {
        for (int x = 0; x < sharp.width(); ++x)
            differing += sharp.pixel(x, y) != enlarged.pixel(x, y);
    }
    return differing;
}

TEST(HighDpi, DrawnIconsArePaintedAtTheDevicePixelRatio)
{
    const struct
    {
        const char *name;
        QIcon icon;
        int side;
    } icons[] = {
        {"tree note", TreeIcons::icon(TreeIcons::Note), TreeIcons::Size},
        {"tree star", TreeIcons::icon(TreeIcons::FirstUserIcon), TreeIcons::Size},
        {"drawn tool", ToolIcons::drawn(QStringLiteral("edit-find")), 22},
        {"format", FormatIcons::drawnIcon([](QPainter &p, const QColor &ink) {
             p.setPen(QPen(ink, 1.5));
             p.drawEllipse(QRectF(4, 4, 24, 24));
         }),
         16},
    };
    for (const auto &i : icons)
        EXPECT_GT(finerPixels(i.icon, i.side), i.side) << i.name;
}

} // namespace
