#pragma once

class QWidget;
class QString;

namespace kelta
{

// The kiosk's smallest screen is 1024 by 600 pixels. A page whose written sizes add up to more than 600 pixels in
// height gives way on a screen that low: its gaps, margins and rows take smaller sizes, so that every control stays
// on the screen. Higher screens keep the written sizes.
bool is_small_screen();

// `small` on the smallest screen, `written` everywhere else.
template <typename T> T on_small_screen(T small, T written)
{
    return is_small_screen() ? small : written;
}

// Adds `rules` after the widget's own style sheet: for the same selector, the later declarations win, so the
// written style stays whole and only what the rules name changes. `rules` are in the sheet's own form: whole rules
// after rules, bare declarations after bare declarations.
void append_style(QWidget* widget, const QString& rules);

} // namespace kelta
