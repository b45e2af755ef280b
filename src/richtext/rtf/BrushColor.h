#pragma once

#include <QBrush>
#include <QColor>

#include <optional>

class QTextDocument;

// The colours of text and its background as they show. HTML's "transparent", "inherit" and
// "initial", and any colour with alpha 0, reach Qt as a brush of black with alpha 0 or of an
// invalid colour: that is no colour at all, and written as RGB it would turn into black.
namespace BrushColor {

// The colour a brush paints with as it shows over white paper; nothing for no brush, an invalid
// colour or alpha 0.
std::optional<QColor> painted(const QBrush &brush);
// Takes the brushes that paint nothing out of every character and paragraph format of the
// document, so that what is pasted keeps no colour that would be written as black.
void dropUnpainted(QTextDocument &document);

} // namespace BrushColor
