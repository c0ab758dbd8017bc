/*
 * Copies the font and gives each attribute tested below an explicit default wherever the font's
 * resolve mask shows it was never set.
 */
#include "CompleteFont.h"

namespace korvelin {

QFont CompleteFont(const QFont& font) {
    QFont complete = font;
    // Read once from the input: each setter marks its own attribute as resolved in the copy, never
    // here.
    const uint set = font.resolveMask();
    if (!(set & QFont::StyleResolved)) complete.setStyle(QFont::StyleNormal);
    if (!(set & QFont::WeightResolved)) complete.setWeight(QFont::Normal);
    if (!(set & QFont::StyleNameResolved)) complete.setStyleName(QString());
    if (!(set & QFont::UnderlineResolved)) complete.setUnderline(false);
    if (!(set & QFont::StrikeOutResolved)) complete.setStrikeOut(false);
    if (!(set & QFont::OverlineResolved)) complete.setOverline(false);
    if (!(set & QFont::StretchResolved)) complete.setStretch(QFont::AnyStretch);
    if (!(set & QFont::CapitalizationResolved)) complete.setCapitalization(QFont::MixedCase);
    if (!(set & QFont::LetterSpacingResolved)) complete.setLetterSpacing(QFont::PercentageSpacing, 100);
    if (!(set & QFont::WordSpacingResolved)) complete.setWordSpacing(0);
    // A default font sized in pixels reports a point size of -1, so 9 stands in.
    if (!(set & QFont::SizeResolved)) complete.setPointSize(QFont().pointSize() > 0 ? QFont().pointSize() : 9);
    return complete;
}

}  // namespace korvelin
