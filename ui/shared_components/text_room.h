#pragma once

class QFont;
class QPushButton;

namespace kelta
{

// A box of fixed height whose written padding leaves its font less room than the font's ascent and descent cuts its
// letters: the hook of a J goes and it reads as an I. There the padding above and below the text gives way; the
// height, the font and the padding at the sides stay as written.

// The padding above and below a line of `font` in a box `height` pixels high whose margin and border take `inset`
// pixels at the top and at the bottom: `written` where the line stands whole with it, else the most that leaves it
// whole, none at least.
int fitting_padding(const QFont& font, int height, int inset, int written);

// For a button of fixed height whose own style sheet gives its padding: where that padding cuts the button's text,
// the padding above and below that keeps it whole follows the written style. Nothing changes where the text fits, so
// a second call after the first changes nothing either.
void fit_padding_to_text(QPushButton* button);

} // namespace kelta
