#pragma once

#include <QColor>
#include <QIcon>
#include <QToolButton>

#include <functional>

// A tool button that holds a colour and shows it as a swatch under an optional glyph. Clicking
// it asks for a new colour through the function given to setColorAsker (the program passes the
// colour dialog of its Dialogs service), so the button itself never opens a modal window.
class ColorButton : public QToolButton
{
    Q_OBJECT
public:
    // Answers the chosen colour, or an invalid colour when the user cancels.
    using ColorAsker = std::function<QColor(QWidget *parent, const QColor &current)>;

    explicit ColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // An invalid colour is ignored: the button always holds a colour.
    void setColor(const QColor &color);
    void setColorAsker(ColorAsker asker) { m_asker = std::move(asker); }
    // Drawn above the swatch; without one the swatch fills the whole icon.
    void setGlyph(const QIcon &glyph);

signals:
    // Only when the colour really changes.
    void colorChanged(const QColor &color);

private:
    void askColor();
    void updateIcon();

    QColor m_color = Qt::black;
    QIcon m_glyph;
    ColorAsker m_asker;
};
