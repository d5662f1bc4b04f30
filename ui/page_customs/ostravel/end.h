#pragma once

#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;

namespace kelta
{

class Header;
class Translator;

namespace ostravel
{

// The close of a hand-over: a check mark, an instruction, a button to open again by QR code and a bar back to
// "Home". Both targets are fixed; the page writes nothing.
class End : public Page
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "End";

    End(PageArgs args, PageServices services);
    ~End() override;

    void build() override;
    void refresh_ui() override;

    virtual void init_ui();

    QString company;
    ThemeValue theme;
    std::shared_ptr<Translator> translator;

    Header* header = nullptr;
    QFrame* container = nullptr;
    QLabel* instruction = nullptr;
    QPushButton* open_again_button = nullptr;
    QPushButton* back_to_home = nullptr;
};

} // namespace ostravel
} // namespace kelta
