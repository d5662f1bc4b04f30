#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kelta
{

class ThemeValue;
class Translator;

namespace vantrel
{

class Header;

// What the two door-open pages share: the frame under the edition's header, the large title, the picture of the
// locker and the confirm button that leads to a fixed page. Neither changes anything in the application state.
class OpeningPage : public Page
{
    Q_OBJECT

public:
    using Page::Page;

    void refresh_ui() override;
    // Shows the page that follows the confirmation.
    void go_to_end_page();

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* container = nullptr;
    Header* header = nullptr;
    QLabel* title = nullptr;

protected:
    // The translator section, the confirm button's key and the page it leads to.
    virtual QString section() const = 0;
    virtual QString confirm_key() const = 0;
    virtual QString end_page() const = 0;
    // The texts of the page's own, set at each showing after the title.
    virtual void refresh_texts() { }

    // The page's layout, the container of `container_style` and the header: the layout in the container, with
    // `bottom_margin` under the button.
    QVBoxLayout* build_frame(const QString& container_style, int bottom_margin);
    // The title, 36 points bold, in the colour of `color_entry`.
    QLabel* new_title(const ThemeValue& color_entry, QWidget* parent);
    // The picture `file` of the asset folder, `size` large, on a button that does nothing.
    QToolButton* new_picture(const QString& file, QSize size, const QString& style, QWidget* parent);
    // The confirm button in the style of the map `style`, leading to end_page().
    QPushButton* new_confirm_button(const ThemeValue& style, QWidget* parent);

private:
    QPushButton* m_confirm = nullptr;
};

} // namespace vantrel
} // namespace kelta
