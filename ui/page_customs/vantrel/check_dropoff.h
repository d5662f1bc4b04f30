#pragma once

#include "ui/page.h"

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace kelta
{

class Translator;

namespace vantrel
{

class Header;

// The last step of a vantrel drop-off: a title, a picture of the current language and the button that confirms the
// drop-off and shows End.
class Check_dropoff : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Check_dropoff";

    using Page::Page;

    void build() override;
    void refresh_ui() override;
    void go_to_end_page();

    // "ui/assets/img/<company>/check_dropoff_<language>.png"; none for a language that is no language code.
    QString picture_path() const;

    QString company;
    std::shared_ptr<Translator> translator;
    QFrame* container = nullptr;
    Header* header = nullptr;
    QLabel* title = nullptr;
    QToolButton* locker_open_img = nullptr;
    QPushButton* confirm_dropoff = nullptr;

private:
    void init_ui();
    // The picture button's icon and width: written 990 x 190 in a button 1010 wide; narrower on a 1024-pixel
    // screen, where the page's margins leave it less.
    void show_picture();
};

} // namespace vantrel
} // namespace kelta
